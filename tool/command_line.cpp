#include "tool/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cstring>

#include "tool/tool_message.h"

namespace {

const OptionSpec HELP_OPTION{.long_name = "help", .short_name = 'h', .help = "show this help and exit"};
const OptionSpec VERSION_OPTION{.long_name = "version", .short_name = 'V', .help = "show the version and exit"};

// The help's lines fit a terminal of 80 columns.
constexpr std::size_t HELP_WIDTH = 79;

// getopt_long's value for the option at that index of the tool's table.
constexpr int LONG_OPTION_BASE = 0x100;

std::vector<OptionSpec> all_options(const ToolInfo& info) {
    std::vector<OptionSpec> options = info.options;
    options.push_back(HELP_OPTION);
    options.push_back(VERSION_OPTION);
    return options;
}

void print_usage_lines(const ToolInfo& info, std::FILE* stream) {
    const char* form = info.synopsis;
    bool first = true;
    while (*form) {
        const char* end = std::strchr(form, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - form) : std::strlen(form);
        // A line that begins with a space goes on with the one before, under its words.
        if (*form == ' ')
            std::fprintf(stream, "%*s%.*s\n", static_cast<int>(std::strlen("usage: ") + std::strlen(info.name) + 1), "",
                         static_cast<int>(length), form);
        else
            std::fprintf(stream, "%s %s %.*s\n", first ? "usage:" : "      ", info.name, static_cast<int>(length), form);
        first = false;
        form += length + (end ? 1 : 0);
    }
}

std::string option_label(const OptionSpec& o) {
    // Without a short name, four spaces take the place of "-x, " and the long names stay in one
    // column.
    std::string label = o.short_name ? std::string("-") + o.short_name + ", " : "    ";
    label += "--" + std::string(o.long_name);
    if (o.argument) label += " " + std::string(o.argument);
    return label;
}

// The text in lines of at most width characters, broken between words.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    // Starts with one empty line, so even an empty help text gives a line to print the label on.
    std::vector<std::string> lines{""};
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the space before the word. A word longer than width is not split but gets a
        // line to itself.
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        start = end + 1;
    }
    return lines;
}

void print_help(const ToolInfo& info, std::FILE* out) {
    print_usage_lines(info, out);
    std::fprintf(out, "\n%s\nOptions:\n", info.description);
    const std::vector<OptionSpec> options = all_options(info);
    std::size_t width = 0;
    for (const OptionSpec& o : options) width = std::max(width, option_label(o).size());
    for (const OptionSpec& o : options) {
        // The 4 are the two spaces before the label and the two after it: with "-V, --version"
        // (13) as the widest label, 79 - 13 - 4 leaves 62 for the text.
        const std::vector<std::string> lines = wrapped(o.help, HELP_WIDTH - width - 4);
        for (std::size_t i = 0; i < lines.size(); ++i)
            std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), i == 0 ? option_label(o).c_str() : "",
                         lines[i].c_str());
    }
    if (info.now) std::fprintf(out, "\n%s", info.now().c_str());
    if (info.environment) std::fprintf(out, "\nEnvironment:\n%s", info.environment);
    if (info.exit_statuses) std::fprintf(out, "\n%s", info.exit_statuses);
}

void print_version(const ToolInfo& info, std::FILE* out) {
    std::fprintf(out, "%s %s\n", info.name, RADIO_SUITE_VERSION);
    if (info.version_detail) std::fprintf(out, "%s\n", info.version_detail);
}

// The argument getopt stopped at, as the person typed it.
std::string offending_option(int argc, char* const* args) {
    // Values below LONG_OPTION_BASE are short option characters. For a long option optopt is 0 or
    // its table value, so the text comes from the argument just before optind: "tool --list" with
    // its argument missing ends with optind 2 and gives args[1].
    if (optopt > 0 && optopt < LONG_OPTION_BASE) return std::string("-") + static_cast<char>(optopt);
    const int index = std::min(optind, argc) - 1;
    return index > 0 ? args[index] : "";
}

}  // namespace

bool CommandLine::has(const char* long_name) const {
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == long_name; });
}

std::string CommandLine::value(const char* long_name) const {
    // Later matches overwrite earlier ones. An option without an argument also gives an empty
    // string, so has() tells whether it was given.
    std::string found;
    for (const auto& [name, argument] : options)
        if (name == long_name) found = argument;
    return found;
}

ExitStatus usage_error(const ToolInfo& info, std::FILE* err, const std::string& problem) {
    say_problem(err, info.name, problem);
    print_usage_lines(info, err);
    std::fprintf(err, "Try '%s --help' for more.\n", info.name);
    return ExitStatus::usage;
}

Step parse_command_line(int argc, const char* const* argv, const ToolInfo& info, std::FILE* out, std::FILE* err,
                        CommandLine& line) {
    const std::vector<OptionSpec> options = all_options(info);
    std::vector<option> long_options;
    std::string short_options = ":";  // a missing argument is told from an unknown option
    for (std::size_t i = 0; i < options.size(); ++i) {
        const int takes = options[i].argument ? required_argument : no_argument;
        // With a null flag getopt_long returns the last field, so the option at index 2 comes back
        // as 0x102, clear of every short option character.
        long_options.push_back({options[i].long_name, takes, nullptr, LONG_OPTION_BASE + static_cast<int>(i)});
        if (options[i].short_name) short_options += std::string(1, options[i].short_name) + (options[i].argument ? ":" : "");
    }
    long_options.push_back({nullptr, 0, nullptr, 0});
    // getopt_long reorders the pointers, never the strings: it is given a copy of the array.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) args.push_back(const_cast<char*>(argv[i]));
    args.push_back(nullptr);

    line = CommandLine{};
    if (argc < 1) return {};
    optind = 0;  // a full new start, also when a test parses several command lines
    // Silences getopt's own messages; usage_error reports the problem on err instead.
    opterr = 0;
    // Arguments are taken in order and the first --help, --version or error ends the parse, so a
    // bad option before --help is still a usage error.
    for (;;) {
        const int c = ::getopt_long(argc, args.data(), short_options.c_str(), long_options.data(), nullptr);
        if (c == -1) break;
        const std::string offending = c == '?' || c == ':' ? offending_option(argc, args.data()) : "";
        // An argument to an option that takes none ("--list=3") is unknown: glibc says '?', MinGW ':'.
        if (c == '?' || (c == ':' && offending.find('=') != std::string::npos))
            return usage_error(info, err, "unknown option '" + offending + "'");
        if (c == ':') return usage_error(info, err, "option '" + offending + "' needs an argument");
        std::size_t index = 0;
        // A long option gives its index directly, a short one is searched by its character. The
        // search finds it because short_options was built from the same table.
        if (c >= LONG_OPTION_BASE) {
            index = static_cast<std::size_t>(c - LONG_OPTION_BASE);
        } else {
            while (index < options.size() && options[index].short_name != c) ++index;
        }
        const OptionSpec& o = options[index];
        // Compares pointers, not text: all_options copies the specification, so the entry still
        // points to the same name.
        if (o.long_name == HELP_OPTION.long_name) {
            print_help(info, out);
            return ExitStatus::done;
        }
        if (o.long_name == VERSION_OPTION.long_name) {
            print_version(info, out);
            return ExitStatus::done;
        }
        line.options.emplace_back(o.long_name, o.argument && optarg ? optarg : "");
    }
    // By default getopt_long has moved the operands behind the options by now, so "a --list b"
    // leaves a and b here, in the order typed.
    for (int i = optind; i < argc; ++i) line.operands.emplace_back(args[i]);
    return {};
}
