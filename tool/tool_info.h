// What --help and --version print, the same way for every tool of the package.
#pragma once

#include <cstdio>

struct ToolInfo {
    const char* name;
    const char* help;                      // the usage line and what the tool does
    const char* environment = nullptr;     // the environment it reads, when it reads any
    const char* exit_statuses = nullptr;   // its table of exit statuses
    const char* version_detail = nullptr;  // a second line for --version
};

// For "--help" and "--version": prints the text and returns true; false for
// any other argument.
bool answer_info_option(const char* argument, const ToolInfo& info, std::FILE* out);
