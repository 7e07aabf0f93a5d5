// The command line of every tool of the package: options through getopt_long,
// --help, --version and the usage line, the same way for all of them.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/exit_status.h"

struct OptionSpec {
    const char* long_name;
    char short_name = '\0';          // when it has one
    const char* argument = nullptr;  // the argument's name in --help, when it takes one
    const char* help;
};

struct ToolInfo {
    const char* name;
    // What follows the name in the usage lines, one form a line (a line that
    // begins with a space goes on with the form before).
    const char* synopsis;
    const char* description;
    std::vector<OptionSpec> options{};     // besides --help and --version
    const char* environment = nullptr;     // the environment it reads, when it reads any
    const char* exit_statuses = nullptr;   // its table of exit statuses
    const char* version_detail = nullptr;  // a second line for --version
    // A part of --help that depends on this moment (which port would be used);
    // asked only when --help is given.
    std::function<std::string()> now = nullptr;
};

struct CommandLine {
    std::vector<std::pair<std::string, std::string>> options;  // long name and argument, in the order given
    std::vector<std::string> operands;

    bool has(const char* long_name) const;
    // The argument of the last such option; empty when it was not given.
    std::string value(const char* long_name) const;
};

// Parses argv with getopt_long; options may come before and after the
// operands, "--" ends them. Goes on, or stops: done once --help or --version
// has been answered on out, usage once a usage error has been said on err.
Step parse_command_line(int argc, const char* const* argv, const ToolInfo& info, std::FILE* out, std::FILE* err,
                        CommandLine& line);

// Says "NAME: problem", the usage lines and where the help is, on err.
ExitStatus usage_error(const ToolInfo& info, std::FILE* err, const std::string& problem);
