#include "screen/box_picture.h"

namespace {

constexpr int CENTRE = 30;       // texts are centred on this column of the box

// The column may start outside the box: characters that fall there are skipped but still counted,
// so the rest keep their places. The row must be BOX_WIDTH cells long.
void put_text(std::vector<BoxCell>& row, int column, const std::string& text, std::uint8_t attribute) {
    for (char c : text) {
        // Nothing is drawn over the border.
        if (column > 0 && column < BOX_WIDTH - 1) row[static_cast<std::size_t>(column)] = {static_cast<char16_t>(static_cast<unsigned char>(c)), attribute};
        ++column;
    }
}

// Writes one, two or three bytes depending on the size of the code. The border's U+2500 takes
// three: E2 94 80.
void append_utf8(std::string& out, char16_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

int box_screen_columns() { return BOX_LEFT + BOX_WIDTH; }
// Eight rows is the height of the taller box, the one with a second line, so the result is 18.
int box_screen_rows() { return BOX_TOP + 8; }

BoxPicture picture_of_box(const BoxContent& box) {
    BoxPicture picture;
    picture.top = BOX_TOP;
    picture.left = BOX_LEFT;
    const int height = box.has_second_line ? 8 : 7;
    picture.rows.assign(static_cast<std::size_t>(height),
                        std::vector<BoxCell>(static_cast<std::size_t>(BOX_WIDTH), BoxCell{u' ', MSG_ATTR}));
    auto& first = picture.rows.front();
    auto& last = picture.rows.back();
    for (int c = 1; c < BOX_WIDTH - 1; ++c) first[static_cast<std::size_t>(c)] = last[static_cast<std::size_t>(c)] = {u'\u2500', BOX_BORDER_ATTR};
    // Goes over the ends of the top and bottom rows as well, so the corners must be set after it.
    for (auto& row : picture.rows) row.front() = row.back() = {u'\u2502', BOX_BORDER_ATTR};
    first.front() = {u'\u250C', BOX_BORDER_ATTR};
    first.back() = {u'\u2510', BOX_BORDER_ATTR};
    last.front() = {u'\u2514', BOX_BORDER_ATTR};
    last.back() = {u'\u2518', BOX_BORDER_ATTR};

    // Texts too long for the box are shortened, as on the terminal.
    const std::string text = fit_box_line(box.text, BOX_WIDTH - 2);
    // A text of 17 characters starts at 30 - 8 = 22. The longest, 59, starts at column 1 and ends
    // at 59, just inside the border.
    const int column = CENTRE - static_cast<int>(text.size() / 2);
    put_text(picture.rows[BOX_TEXT_ROW], column, text, MSG_ATTR);
    if (box.has_second_line)
        put_text(picture.rows[BOX_TEXT_ROW + 1], column,
                 fit_box_line(box.second_line, static_cast<std::size_t>(BOX_WIDTH - 1 - column)), MSG_ATTR);
    // A second line pushes the footer down one row.
    const int footer_row = box.has_second_line ? 5 : 4;
    const std::string footer = box.style ? box.style->footer : "";
    const int footer_column = box.style ? box.style->footer_column : 0;
    put_text(picture.rows[static_cast<std::size_t>(footer_row)], footer_column, footer, MSG_ATTR);
    picture.cursor_row = footer_row;
    // The column just past the footer: 16 characters from column 22 put the cursor at 38.
    picture.cursor_column = footer_column + static_cast<int>(footer.size());
    return picture;
}

void put_progress(BoxPicture& picture, int done, int total, std::int32_t elapsed_cs) {
    if (picture.rows.size() != 7) return;  // a box with a second line has no room for it
    const std::string bar = format_progress_bar(done, total, elapsed_cs);
    const std::uint8_t attribute = picture.rows[BOX_PROGRESS_ROW][1].attribute;
    // The bar is centred and its length changes ("14.2 s left", "4.2 s left"):
    // the row is blanked first, so that nothing of the last bar stays beside it.
    put_text(picture.rows[BOX_PROGRESS_ROW], 1, std::string(BOX_WIDTH - 2, ' '), attribute);
    put_text(picture.rows[BOX_PROGRESS_ROW], CENTRE - static_cast<int>(bar.size() / 2), bar, attribute);
}

std::vector<std::string> text_of_picture(const BoxPicture& picture) {
    std::vector<std::string> lines;
    for (const auto& row : picture.rows) {
        std::string line;
        for (const BoxCell& cell : row) append_utf8(line, cell.character);
        lines.push_back(line);
    }
    return lines;
}
