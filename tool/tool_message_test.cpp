/*
 * Runs each message form against a temporary stream and compares everything it wrote with the
 * exact text expected.
 */
#include "tool/tool_message.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

namespace {

// The text is read while the stream is open, and the stream is closed before `streams` is
// destroyed at return.
std::string said(const std::function<void(std::FILE*)>& say) {
    const TempDir streams("tool-message");
    std::FILE* err = streams.stream("standard-error");
    say(err);
    const std::string text = read_stream(err);
    std::fclose(err);
    return text;
}

TEST(ToolMessage, EachFormEndsItsLineOnce) {
    // Callables let one table cover both say_problem overloads and say_warning.
    const struct {
        std::function<void(std::FILE*)> say;
        const char* expected;
    } cases[] = {
        {[](std::FILE* err) { say_problem(err, "persedit", "UNIT7.PER", "in use by another program"); },
         "persedit: UNIT7.PER: in use by another program\n"},
        {[](std::FILE* err) { say_problem(err, "radioprog", "a personality file name is needed"); },
         "radioprog: a personality file name is needed\n"},
        // Several lines, each ended (a document's problems): the tool's name before the first only.
        {[](std::FILE* err) { say_problem(err, "persedit", "A.toml:1:1: unknown key\nA.toml:2:1: unknown key\n"); },
         "persedit: A.toml:1:1: unknown key\nA.toml:2:1: unknown key\n"},
        {[](std::FILE* err) { say_warning(err, "radioread", "the log cannot be written"); },
         "radioread: warning: the log cannot be written\n"},
    };
    // EXPECT_EQ does not stop the loop at a mismatch, so later cases still run, each with its own
    // call to said().
    for (const auto& c : cases) EXPECT_EQ(said(c.say), c.expected);
}

}  // namespace
