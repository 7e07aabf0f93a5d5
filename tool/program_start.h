// What every tool's main starts from: its command line in UTF-8, whatever
// the platform hands over (Windows: UTF-16), with the standard streams set
// up as the tools write them (on Windows in binary, so that a report keeps
// its line feeds, and the console showing UTF-8).
#pragma once

#include <string>
#include <vector>

class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);
    int argc() const { return static_cast<int>(text_.size()); }
    const char* const* argv() const { return pointers_.data(); }

private:
    std::vector<std::string> text_;
    std::vector<const char*> pointers_;
};
