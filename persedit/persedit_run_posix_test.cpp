// persedit's runs that need what only POSIX has: /dev/full, a closed pipe, a
// file name that is no UTF-8.

#include "tests/persedit_run_fixture.h"
#include "tests/closed_pipe_posix.h"

namespace {

// A full device is said with status 2; a closed pipe (head has what it wanted) ends quietly.
TEST_F(Persedit, FailedWritesToStandardOutputAreSaid) {
    const std::string per = unit7();
    write_text(dir.file("OTHER.toml"), "band = 2\n[options]\naudio_alert_beep = 3\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"export", per},
                                                 {"diff", per, dir.file("OTHER.toml")},
                                                 {"check", dir.file("OTHER.toml")}}) {
        for (const bool full : {true, false}) {
            std::FILE* out = full ? std::fopen("/dev/full", "w") : closed_pipe();
            ASSERT_NE(out, nullptr);
            std::FILE* err = dir.stream("standard-error");
            std::vector<const char*> argv{"persedit"};
            for (const auto& a : args) argv.push_back(a.c_str());
            EXPECT_EQ(run_persedit(static_cast<int>(argv.size()), argv.data(), out, err), 2) << args[0];
            std::fclose(out);
            EXPECT_EQ(read_stream(err), full ? "persedit: standard output: No space left on device\n" : "") << args[0];
            std::fclose(err);
        }
    }
}

// Windows names are UTF-16: a name that is no UTF-8 cannot be made there.
TEST_F(Persedit, AFileNameThatIsNoUtf8IsEscapedInTheHeading) {
    const std::string per = dir.file("caf\xE9 \xC3\xA9.per");
    ASSERT_EQ(save_personality_file(per, unit7_record()), 1);
    const std::string toml = dir.file("c.toml");
    ASSERT_EQ(run({"export", per, toml}).status, 0);
    const std::string text = read_text(toml);
    EXPECT_NE(text.find("caf\\xE9 \xC3\xA9.per: persedit import"), std::string::npos) << text.substr(0, 200);
    EXPECT_EQ(run({"import", toml, dir.file("BACK.PER")}).status, 0);
    EXPECT_EQ(read_bytes(dir.file("BACK.PER")), read_bytes(per));
}

}  // namespace
