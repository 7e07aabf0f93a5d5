#include "tool/program_start.h"

// POSIX hands the bytes over as they are: names are UTF-8 already.
ProgramArguments::ProgramArguments(int argc, char** argv) : text_(argv, argv + argc) {
    for (const std::string& argument : text_) pointers_.push_back(argument.c_str());
    pointers_.push_back(nullptr);
}
