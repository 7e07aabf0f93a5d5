/*
 * Feeds argument lists to parse_command_line with one fixed tool description and compares the
 * status, options, operands and the text of both output streams with what is expected. Each test
 * goes through parse, which adds the program name, lends the parser two temporary files as its
 * streams and returns all results in a Parsed. An unset status stands for a run that goes on; a
 * set one holds the exit status to end with. The expected texts are spelled out, so a change to
 * INFO or to the parser's wording has to be made in them too.
 */
#include "tool/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

namespace {

// The line break in the synopsis separates two usage lines, and the tests expect the second as "
// tool --list". Help and version are not listed here, yet the tests expect the parser to know
// both.
const ToolInfo INFO = {
    "tool",
    "[OPTION]... FILE\n--list",
    "Does what a tool does.\n",
    {{.long_name = "port", .short_name = 'p', .argument = "DEVICE", .help = "this device"},
     {.long_name = "list", .help = "list"},
     {.long_name = "verbose", .short_name = 'v', .help = "more"},
     {.long_name = "quiet", .short_name = 'q', .help = "less"}},
    nullptr,
    "Exit status:\n  1  done\n",
};

struct Parsed {
    Step status;
    CommandLine line;
    std::string out;
    std::string err;
};

// args is a copy, so the name put in front as argv[0] does not reach the caller's case.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tool");
    Parsed p{};
    const TempDir streams("command-line");
    std::FILE* out = streams.stream("standard-output");
    std::FILE* err = streams.stream("standard-error");
    p.status = parse_command_line(static_cast<int>(args.size()), args.data(), INFO, out, err, p.line);
    p.out = read_stream(out);
    p.err = read_stream(err);
    // The files are closed while their directory still exists: streams is destroyed only after the
    // return value is made.
    std::fclose(out);
    std::fclose(err);
    return p;
}

using Options = std::vector<std::pair<std::string, std::string>>;

TEST(CommandLine, OptionsAndOperandsInAnyOrder) {
    struct Case {
        std::vector<const char*> args;
        Options options;
        std::vector<std::string> operands;
    } cases[] = {
        {{"FILE"}, {}, {"FILE"}},
        {{"-p", "/dev/ttyUSB0", "FILE"}, {{"port", "/dev/ttyUSB0"}}, {"FILE"}},
        {{"--port=/dev/x", "FILE"}, {{"port", "/dev/x"}}, {"FILE"}},
        {{"--po", "/dev/x", "FILE"}, {{"port", "/dev/x"}}, {"FILE"}},  // a unique abbreviation
        {{"FILE", "-v"}, {{"verbose", ""}}, {"FILE"}},
        {{"-vp/dev/x", "FILE"}, {{"verbose", ""}, {"port", "/dev/x"}}, {"FILE"}},
        {{"--", "-h"}, {}, {"-h"}},  // a file whose name starts with a dash
        {{"./-h", "EXTRA"}, {}, {"./-h", "EXTRA"}},
        {{"-"}, {}, {"-"}},
    };
    // front() names the case in a failure message, so a row needs at least one argument.
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        SCOPED_TRACE(c.args.front());
        EXPECT_FALSE(p.status);
        EXPECT_EQ(p.line.options, c.options);
        EXPECT_EQ(p.line.operands, c.operands);
        EXPECT_EQ(p.err, "");
    }
}

TEST(CommandLine, UsageErrorsSayWhatAndShowTheUsage) {
    struct Case {
        std::vector<const char*> args;
        const char* problem;
    } cases[] = {
        {{"--bogus", "FILE"}, "tool: unknown option '--bogus'\n"},
        {{"-x"}, "tool: unknown option '-x'\n"},
        {{"FILE", "--port"}, "tool: option '--port' needs an argument\n"},
        {{"-p"}, "tool: option '-p' needs an argument\n"},
        {{"--list=3"}, "tool: unknown option '--list=3'\n"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        SCOPED_TRACE(c.args.front());
        EXPECT_TRUE(p.status && *p.status == ExitStatus::usage);
        EXPECT_EQ(p.err, std::string(c.problem) +
                             "usage: tool [OPTION]... FILE\n"
                             "       tool --list\n"
                             "Try 'tool --help' for more.\n");
        EXPECT_EQ(p.out, "");
    }
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
    // The option after the help request is unknown on purpose: the status must still be done, so
    // help wins over errors that follow it.
    for (const char* help : {"-h", "--help", "--he"}) {
        const Parsed p = parse({"FILE", help, "--bogus"});
        EXPECT_TRUE(p.status && *p.status == ExitStatus::done);
        EXPECT_EQ(p.out.rfind("usage: tool [OPTION]... FILE\n       tool --list\n\nDoes what a tool does.\n", 0), 0u) << p.out;
        EXPECT_NE(p.out.find("  -p, --port DEVICE  this device\n      --list         list\n"), std::string::npos) << p.out;
        EXPECT_NE(p.out.find("  -h, --help         show this help and exit\n"), std::string::npos);
        EXPECT_NE(p.out.find("Exit status:\n  1  done\n"), std::string::npos);
    }
    for (const char* version : {"-V", "--version"}) {
        const Parsed p = parse({version});
        EXPECT_TRUE(p.status && *p.status == ExitStatus::done);
        EXPECT_EQ(p.out, std::string("tool ") + RADIO_SUITE_VERSION + "\n");
    }
}

TEST(CommandLine, TheLastOfARepeatedOptionCounts) {
    const Parsed p = parse({"-p", "a", "-p", "b"});
    EXPECT_TRUE(p.line.has("port"));
    EXPECT_FALSE(p.line.has("list"));
    EXPECT_EQ(p.line.value("port"), "b");
    // An absent option has the value "", as has one without an argument such as verbose; has()
    // tells the two apart.
    EXPECT_EQ(p.line.value("list"), "");
}

}  // namespace
