// Writes the example personality files into the folder given.
#include <cstdio>
#include <string>

#include "examples/example_records.h"

// Exits with 2 for a wrong call, 1 when a file could not be saved and 0 when all were written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_examples FOLDER\n", stderr);
        return 2;
    }
    for (const ExampleRecord& example : example_records()) {
        const std::string path = std::string(argv[1]) + "/" + example.file_name;
        std::string reason;
        // The first failure ends the run; files already written stay.
        if (!save_personality_file(path, example.record, &reason)) {
            std::fprintf(stderr, "make_examples: %s: %s\n", path.c_str(), reason.c_str());
            return 1;
        }
    }
    return 0;
}
