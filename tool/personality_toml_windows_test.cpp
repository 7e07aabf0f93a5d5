// A document Notepad saved as ANSI: read in the system's code page, and said.
#include "tool/personality_toml.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(PersonalityToml, ADocumentInTheAnsiCodePageIsReadInItAndSaidSo) {
    PersonalityRecord record;
    std::string problems, notes;
    EXPECT_TRUE(read_personality_toml("band = 2\n# J\xF6rg's radio\nradio_text.line_1 = \"Unit 7\"\n", "t.toml", record,
                                      problems, &notes))
        << problems;
    EXPECT_EQ(record.band, 2);
    EXPECT_STREQ(record.radio_text[0].data(), "Unit 7");
    DWORD code_page = 0;
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<LPWSTR>(&code_page), sizeof code_page / sizeof(WCHAR));
    EXPECT_EQ(notes, "t.toml: is not UTF-8: read in this system's ANSI code page (" + std::to_string(code_page) +
                         ", what Notepad calls ANSI)\n");
}

}  // namespace
