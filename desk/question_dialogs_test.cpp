// Each kind of question a run asks has its dialog in the page in a graphical
// program's words, not the terminal's: what it asks, its two answers, and
// which is the default (the answer that aborts, for a hardware question and
// the write). A box that waits has no dialog: the page acknowledges it, as
// the outcome says the same.
#include <gtest/gtest.h>

#include <string>

#include "desk/desk_names.h"
#include "desk/page_assets.h"

namespace {

// The page's dialog of that kind: its line of the page's table of dialogs.
std::string dialog_line(const std::string& page, std::string_view kind) {
    const std::string opening = "\n  " + std::string(kind) + ": (q) => ({ dialog";
    const std::size_t at = page.find(opening);
    if (at == std::string::npos) return "";
    return page.substr(at + 3, page.find('\n', at + 1) - at - 3);
}

TEST(QuestionDialogs, EachKindAsksInThePagesWordsWithTheSafeAnswerTheDefault) {
    const PageAsset* script = find_page_asset("/desk.js");
    ASSERT_NE(script, nullptr);
    const std::string page(script->body);
    struct Case {
        QuestionKind kind;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {QuestionKind::alternate_reference_oscillator,
         {"title: \"Is the alternate reference oscillator installed in this radio?\"", "yes: \"Yes\", no: \"No\"",
          "focusNo: true"}},
        {QuestionKind::prescaler, {"title: \"Has the prescaler been modified?\"", "yes: \"Yes\", no: \"No\"", "focusNo: true"}},
        {QuestionKind::overwrite, {"yes: \"Replace\", no: \"Keep the file\"", "focusNo: true"}},
        {QuestionKind::write, {"yes: \"Write\", no: \"Cancel\"", "focusNo: true", "lines: q.listed.length ? q.listed"}},
        {QuestionKind::next_radio,
         {"title: \"Connect the next radio, then press Continue.\"", "yes: \"Continue\", no: \"End the series\"",
          "yes: \"Enter\", no: \"Esc\""}},
        {QuestionKind::any_key, {"dialog: null"}},
    };
    for (const Case& c : cases) {
        const std::string line = dialog_line(page, name_of(c.kind));
        ASSERT_FALSE(line.empty()) << name_of(c.kind) << " has no dialog";
        for (const std::string& words : c.says) EXPECT_NE(line.find(words), std::string::npos) << line << "\nlacks " << words;
    }
    for (const char* terminal : {"Press 'Y' if yes", "press a key. Esc ends", "Failed to initialize Comm Port"})
        EXPECT_EQ(page.find(terminal), std::string::npos) << "the page says the terminal's " << terminal;
}

}  // namespace
