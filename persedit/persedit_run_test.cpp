#include "persedit/persedit_run.h"
#include "tests/persedit_run_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/file_io.h"
#include "examples/example_records.h"
#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

namespace {

// Export must lose nothing: the TOML goes back through import and the two binary files are
// compared byte by byte. diff has to find no difference between a binary and a TOML file either.
TEST_F(Persedit, ExportAndImportGiveBackTheFile) {
    const std::string per = unit7();
    const Result exported = run({"export", per});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("[channel.1]\n"), std::string::npos);
    const std::string toml = dir.file("UNIT7.toml");
    EXPECT_EQ(run({"export", per, toml}).status, 0);
    EXPECT_EQ(read_text(toml), exported.out);
    EXPECT_EQ(run({"import", toml, dir.file("BACK.PER")}).status, 0);
    EXPECT_EQ(read_bytes(dir.file("BACK.PER")), read_bytes(per));
    EXPECT_EQ(run({"diff", per, toml}).status, 0);

    const Result json = run({"export", "--json", per});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out.rfind("{\n", 0), 0u) << json.out;
}

TEST_F(Persedit, ImportProblemsWriteNothing) {
    const std::string out = dir.file("OUT.PER");
    write_text(dir.file("BAD.toml"), "[channel.1]\nrx_freq_mhz = \"fast\"\n");
    write_text(dir.file("SYNTAX.toml"), "band = [\n");
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"import", dir.file("NONE.toml"), out}, ": No such file or directory\n"},
        {{"import", dir.file("BAD.toml"), out}, "BAD.toml:2:15: channel.1.rx_freq_mhz: expected a frequency in MHz, such as 155.025"},
        {{"import", dir.file("SYNTAX.toml"), out}, "SYNTAX.toml:"},
        {{"import", "--base", dir.file("NONE.PER"), dir.file("BAD.toml"), out}, "NONE.PER: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_FALSE(file_exists(out));
    }
    // An existing file stays as it was.
    const std::string per = unit7();
    const auto before = read_bytes(per);
    EXPECT_EQ(run({"import", "--force", dir.file("BAD.toml"), per}).status, 2);
    EXPECT_EQ(read_bytes(per), before);
}

TEST_F(Persedit, ImportReplacesAnExistingFileOnlyWithForce) {
    const std::string per = unit7();
    const auto before = read_bytes(per);
    write_text(dir.file("ONE.toml"), "channel.2.rx_freq_mhz = 155.5\n");
    const Result refused = run({"import", dir.file("ONE.toml"), per});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("UNIT7.PER: exists (give --force to replace it)\n"), std::string::npos) << refused.err;
    EXPECT_EQ(read_bytes(per), before);
    // Base and output are the same file here, so the base has to be read before the output
    // replaces it.
    EXPECT_EQ(run({"import", "--force", "--base", per, dir.file("ONE.toml"), per}).status, 0);
    EXPECT_NE(read_bytes(per), before);
}

TEST_F(Persedit, ImportTakesTheFieldsLeftOutFromTheBase) {
    const std::string per = unit7();
    write_text(dir.file("ONE.toml"), "channel.2.rx_freq_mhz = 155.5\n");
    EXPECT_EQ(run({"import", "--base", per, dir.file("ONE.toml"), dir.file("NEW.PER")}).status, 0);
    const Result d = run({"diff", per, dir.file("NEW.PER")});
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.out.rfind("channel.2.rx_freq_mhz: ", 0), 0u) << d.out;
    // The last 10 characters are the arrow with its spaces (4), 155.5 (5) and the line end (1).
    // With the single newline counted below, this shows that one field changed and the rest came
    // from the base.
    EXPECT_EQ(d.out.substr(d.out.size() - 10), " -> 155.5\n") << d.out;
    EXPECT_EQ(std::count(d.out.begin(), d.out.end(), '\n'), 1) << d.out;
    // Without a base the rest is an empty personality.
    EXPECT_EQ(run({"import", dir.file("ONE.toml"), dir.file("EMPTY.PER")}).status, 0);
    // Names count channels from 1 and the array from 0, so channel.2 is channels[1].
    PersonalityRecord expected;
    expected.channels[1].rx_freq_mhz = 155.5;
    const PersonalityBytes bytes = serialize_personality(expected);
    EXPECT_EQ(read_bytes(dir.file("EMPTY.PER")), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST_F(Persedit, SetChangesFieldsOrNothing) {
    const std::string per = unit7();
    EXPECT_EQ(run({"set", per, "channel.1.rx_freq_mhz=155.025", "radio_text.line_1=Unit 7"}).status, 0);
    PersonalityRecord r;
    ASSERT_TRUE(load_personality_file(per, r));
    EXPECT_EQ(r.channels[0].rx_freq_mhz, 155.025);
    EXPECT_STREQ(r.radio_text[0].data(), "Unit 7");

    const auto before = read_bytes(per);
    // band=2 is valid and stands first, yet it must not reach the file when the second assignment
    // fails. The range 0 to 255 is the one set applies to the value; check_personality has a
    // narrower limit of 15 for this timer.
    const Result refused = run({"set", per, "band=2", "options.carrier_control_timer=300"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "persedit: " + per + ": options.carrier_control_timer: expected an integer from 0 to 255\n");
    EXPECT_EQ(read_bytes(per), before);
    EXPECT_EQ(run({"set", per, "band"}).status, 2);
    EXPECT_EQ(run({"set", dir.file("NONE.PER"), "band=1"}).status, 2);
    EXPECT_FALSE(file_exists(dir.file("NONE.PER")));
}

TEST_F(Persedit, SetSavesAFileRadioprogWouldRefuseAndSaysEachRefusal) {
    const std::string per = unit7();
    const Result r = run({"set", per, "channel.2.tx_freq_mhz=155.0", "channel.2.rx_freq_mhz=0", "options.audio_alert_beep=3"});
    EXPECT_EQ(r.status, 0);  // a file in the making: saved all the same
    EXPECT_EQ(r.err, "persedit: " + per +
                         ": saved; radioprog will refuse it for channel.2: Invalid TX/RX frequency pair. Please enter RX "
                         "frequency.\n");
    PersonalityRecord saved;
    ASSERT_TRUE(load_personality_file(per, saved));
    EXPECT_EQ(saved.channels[1].rx_freq_mhz, 0.0);
    EXPECT_EQ(saved.audio_alert_beep, 3);
}

// The file is locked from the read to the save: a run that holds it (another
// set that read it first) refuses this one instead of having its change saved over.
TEST_F(Persedit, SetAndImportRefuseAFileHeldFromTheirReadOn) {
    const std::string per = unit7();
    write_text(dir.file("ONE.toml"), "band = 2\n");
    const auto before = read_bytes(per);
    FileLock held = lock_file(per, nullptr);
    ASSERT_TRUE(held.held());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", per, "band=3"}, {"import", "--force", "--base", per, dir.file("ONE.toml"), per}}) {
        const Result r = run(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.err, "persedit: " + per + ": in use by another program\n");
        EXPECT_EQ(read_bytes(per), before);
    }
    // An import that was refused under the lock now passes, so the lock alone stood in its way.
    // ONE.toml names only the band; channel 1's frequency has to come from the base.
    held.release();
    EXPECT_EQ(run({"import", "--force", "--base", per, dir.file("ONE.toml"), per}).status, 0);
    PersonalityRecord r;
    ASSERT_TRUE(load_personality_file(per, r));
    EXPECT_EQ(r.band, 2);
    EXPECT_EQ(r.channels[0].rx_freq_mhz, unit7_record().channels[0].rx_freq_mhz);
}

TEST_F(Persedit, CheckSaysEachProblemOnItsOwnLine) {
    const std::string per = unit7();
    EXPECT_EQ(run({"check", per}).status, 0);
    write_text(dir.file("WRONG.toml"), "band = 1\n[channel.2]\ntx_freq_mhz = 155.0\nrx_freq_mhz = 0.0\n[options]\naudio_alert_beep = 3\n");
    const Result r = run({"check", dir.file("WRONG.toml")});
    EXPECT_EQ(r.status, 1);
    // The lines follow the order in which check_personality looks, options before channels, not
    // that of the TOML file. 155.0 adds no line of its own, since it lies inside band 1 and on its
    // raster.
    EXPECT_EQ(r.out,
              "options.audio_alert_beep: 3 is no flag (0 or 1)\n"
              "channel.2: radioprog refuses it: Invalid TX/RX frequency pair. Please enter RX frequency.\n");
}

TEST_F(Persedit, TemplateMakesACleanNewPersonality) {
    const Result t = run({"template", dir.file("NEW.toml")});
    EXPECT_EQ(t.status, 0) << t.err;
    EXPECT_NE(read_text(dir.file("NEW.toml")).find("# A new personality"), std::string::npos);
    EXPECT_EQ(run({"check", dir.file("NEW.toml")}).status, 0);
    EXPECT_EQ(run({"import", dir.file("NEW.toml"), dir.file("NEW.PER")}).status, 0);
    EXPECT_EQ(read_bytes(dir.file("NEW.PER")).size(), PERSONALITY_FILE_SIZE);
}

TEST_F(Persedit, ChannelsGoOutAsCsvAndComeBackOverTheFile) {
    const std::string per = unit7();
    const auto before = read_bytes(per);
    const std::string csv = dir.file("UNIT7.csv");
    ASSERT_EQ(run({"export", "--csv", per, csv}).status, 0);
    EXPECT_EQ(run({"export", "--csv", per}).out, read_text(csv));
    const Result back = run({"import", "--csv", "--base", per, "--force", csv, per});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(read_bytes(per), before);

    // Row 3 into channel 1, channel 2 kept; the rest is the base's.
    write_text(dir.file("LIST.csv"), "Location,Frequency,Duplex,Offset,Tone,rToneFreq\r\n"
                                     "1,151.625000,,,,\r\n3,152.000000,+,0.600000,Tone,103.5\r\n");
    const Result picked = run({"import", "--csv", "--rows", "3,", "--base", per, dir.file("LIST.csv"), dir.file("NEW.PER")});
    EXPECT_EQ(picked.status, 0) << picked.err;
    EXPECT_EQ(run({"diff", per, dir.file("NEW.PER")}).out,
              "channel.1.tx_freq_mhz: 151.625 -> 152.6\n"
              "channel.1.rx_freq_mhz: 151.625 -> 152.0\n"
              "channel.1.tx_squelch_value: 1000 -> 1035\n"
              "channel.1.rx_squelch_type: 1 -> 0\n"
              "channel.1.rx_squelch_value: 19 -> 0\n");

    // A refused file writes nothing, in place or new.
    write_text(dir.file("COMMA.csv"), "Location,Frequency\n1,\"151,625\"\n2,155.000000\n");
    for (const std::string& out : {per, dir.file("COMMA.PER")}) {
        const Result refused = run({"import", "--csv", "--base", per, "--force", dir.file("COMMA.csv"), out});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, "persedit: " + dir.file("COMMA.csv") +
                                   ":2: Location 1, Frequency: \"151,625\" is not a frequency in MHz, such as 155.025; "
                                   "nothing was written\n");
    }
    EXPECT_EQ(read_bytes(per), before);
    EXPECT_FALSE(file_exists(dir.file("COMMA.PER")));
}

TEST_F(Persedit, WrongCommandLinesAndFilesThatAreNoPersonality) {
    write_bytes(dir.file("SHORT.PER"), std::vector<std::uint8_t>(871, 0));
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{}, "persedit: a command is needed\n"},
        {{"print", "X.PER"}, "persedit: no command 'print'\n"},
        {{"import", "--json", "A.toml", "B.PER"}, "persedit: --json goes with export and template\n"},
        {{"export"}, "persedit: export takes FILE.PER and an optional OUT.toml\n"},
        {{"diff", "A.PER"}, "persedit: diff takes two files\n"},
        {{"import", "--csv", "A.csv", "B.PER"}, "persedit: import --csv needs --base FILE.PER: a CSV holds the channels alone\n"},
        {{"import", "--rows", "1,2", "A.toml", "B.PER"}, "persedit: --rows goes with import --csv\n"},
        {{"import", "--csv", "--rows", "1", "--base", "A.PER", "A.csv", "B.PER"},
         "persedit: --rows takes two Locations, as 1,2 (or 5, to keep channel 2)\n"},
        {{"set", "--csv", "A.PER", "band=1"}, "persedit: --csv goes with export and import\n"},
        {{"export", "--csv", "--json", "A.PER"}, "persedit: --csv and --json are two forms: give one\n"},
        {{"export", dir.file("SHORT.PER")}, "SHORT.PER: is no personality file (871 bytes, not 872)\n"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
