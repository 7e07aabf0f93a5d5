// A document that is not UTF-8 on a system without an ANSI code page: refused
// at its first such byte with the fix (Windows reads it in its code page).
#include "tool/personality_toml.h"

#include <gtest/gtest.h>

namespace {

TEST(PersonalityToml, ADocumentThatIsNotUtf8IsRefusedWithTheFix) {
    const struct {
        const char* what;
        std::string document;
        const char* place;
    } cases[] = {
        {"Latin-1, as Notepad's ANSI", "band = 2\n# J\xF6rg's radio\n", "t.toml:2:4"},
        {"cut short at the end", "band = 2 # \xC3", "t.toml:1:12"},
        {"overlong", "band = 2 # \xC0\xAF\n", "t.toml:1:12"},
        {"a surrogate", "band = 2 # \xED\xA0\x80\n", "t.toml:1:12"},
        {"past U+10FFFF", "\n\nband = 2 # \xF4\x90\x80\x80\n", "t.toml:3:12"},
    };
    for (const auto& c : cases) {
        PersonalityRecord record;
        std::string problems, notes;
        EXPECT_FALSE(read_personality_toml(c.document, "t.toml", record, problems, &notes)) << c.what;
        EXPECT_EQ(problems, std::string(c.place) + ": is not UTF-8: save the document as UTF-8\n") << c.what;
        EXPECT_EQ(notes, "") << c.what;
        EXPECT_EQ(record.band, PersonalityRecord{}.band) << c.what;
    }
    PersonalityRecord record;
    std::string problems;
    EXPECT_TRUE(read_personality_toml("band = 2 # J\xC3\xB6rg, \xE2\x82\xAC, \xF0\x9F\x93\xBB\n", "t.toml", record, problems))
        << problems;
    EXPECT_EQ(record.band, 2);
}

}  // namespace
