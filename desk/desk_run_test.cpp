/*
 * Calls run_radiodesk in-process with command lines that must fail, and checks the exit status and
 * the words on the error stream. Output goes to files in a temporary folder.
 */
#include "desk/desk_run.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include "desk/desk_server.h"
#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

namespace {

struct Ended {
    int status;
    std::string err;
};

Ended run_desk(const TempDir& dir, std::vector<const char*> args) {
    ToolEnvironment env;
    env.out = dir.stream("out");
    env.err = dir.stream("err");
    args.insert(args.begin(), "radiodesk");
    const int status = run_radiodesk(static_cast<int>(args.size()), args.data(), env);
    // The error text is read through the still open stream, so this comes before the fclose calls.
    const Ended ended{status, read_stream(env.err)};
    std::fclose(env.out);
    std::fclose(env.err);
    return ended;
}

// Each ends before anything listens, with its status and the reason.
TEST(RadiodeskRun, AWrongCommandLineAMissingFolderOrATakenPortEndItAtOnceSayingWhy) {
    TempDir dir("deskrun");
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor taken(context);
    Desk other;
    std::string reason;
    // Port 0 takes a free port and leaves its number in other.port. The context is never run:
    // listening alone keeps the port taken.
    ASSERT_TRUE(listen_on_loopback(taken, other, 0, reason)) << reason;
    const std::string taken_port = std::to_string(other.port);
    const std::string missing = dir.file("missing");
    const std::string here = dir.path().string();
    struct Case {
        std::vector<const char*> args;
        int status;
        std::string says;
    };
    // The args hold bare pointers, so missing, here and taken_port must outlive the table. The
    // last case needs a real folder to get as far as listening, and its expected text stops before
    // the system's own wording.
    const Case cases[] = {
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--listen-port", "65536"}, 2, "--listen-port takes a number from 0 to 65535"},
        {{"--listen-port", "-1"}, 2, "--listen-port takes a number from 0 to 65535"},
        {{"a", "b"}, 2, "one FOLDER at most"},
        {{missing.c_str()}, 2, missing + ": is no folder"},
        {{"--no-browser", "--listen-port", taken_port.c_str(), here.c_str()}, 3, "127.0.0.1:" + taken_port + ": "},
    };
    for (const Case& c : cases) {
        const Ended ended = run_desk(dir, c.args);
        EXPECT_EQ(ended.status, c.status) << c.says;
        EXPECT_NE(ended.err.find(c.says), std::string::npos) << ended.err;
    }
}

}  // namespace
