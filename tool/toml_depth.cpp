/*
 * Walks the text once, keeping a stack of the open arrays and inline tables and what is expected
 * next: a key, a value or the rest of a line. Each key's depth is its own parts plus those of the
 * header or inline table around it, and each array adds one. The walk uses no recursion, so deep
 * nesting cannot exhaust its own stack, and it stops at the first place over the limit.
 */
#include "tool/toml_depth.h"

#include <vector>

namespace {

struct Scanner {
    std::string_view text;
    std::size_t at = 0;
    TextPosition position{1, 1};

    bool done() const { return at >= text.size(); }
    // Past the end this gives '\0', so callers may look ahead without a check of their own.
    char peek(std::size_t ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : '\0'; }
    bool starts(std::string_view what) const { return text.substr(at, what.size()) == what; }
    // Every move goes through here, which keeps line and column in step with the offset. Columns
    // count bytes.
    void advance(std::size_t count = 1) {
        for (; count > 0 && !done(); --count, ++at) {
            if (text[at] == '\n') {
                ++position.line;
                position.column = 1;
            } else {
                ++position.column;
            }
        }
    }
    void skip_blanks() {
        while (peek() == ' ' || peek() == '\t') advance();
    }
    void skip_comment() {
        while (!done() && peek() != '\n') advance();
    }
    // A string of any of the four kinds; an unclosed one ends the text.
    void skip_string() {
        const char quote = peek();
        const std::string_view triple = quote == '"' ? "\"\"\"" : "'''";
        const bool multi_line = starts(triple);
        advance(multi_line ? 3 : 1);
        while (!done()) {
            // Only double-quoted strings have escapes: the backslash and the character after it go
            // together, so \" does not close the string.
            if (quote == '"' && peek() == '\\') {
                advance(2);
            } else if (multi_line ? starts(triple) : peek() == quote) {
                advance(multi_line ? 3 : 1);
                return;
            } else if (!multi_line && peek() == '\n') {
                // The newline is left unread, so the main loop still sees the line end and expects
                // a key again.
                return;
            } else {
                advance();
            }
        }
    }
    // A key of bare and quoted parts joined by dots; returns how many parts.
    std::size_t skip_key() {
        // Dots inside quotes do not count: a."b.c".d has three parts.
        std::size_t parts = 1;
        const std::size_t start = at;
        for (;;) {
            skip_blanks();
            const char c = peek();
            if (c == '"' || c == '\'') {
                skip_string();
            } else if (c == '.') {
                ++parts;
                advance();
            } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-') {
                advance();
            } else {
                break;
            }
        }
        if (at == start) advance();  // no key here: the parser says what is wrong
        return parts;
    }
    // A number, date, boolean or anything else up to what ends a value.
    void skip_scalar() {
        const std::size_t start = at;
        while (!done() && std::string_view(",]}#\n\r \t").find(peek()) == std::string_view::npos) advance();
        // At least one character is always taken, or the main loop would stand still on a stray
        // ']' such as the one closing a table header.
        if (at == start) advance();
    }
};

enum class Expect { key, value, after_value };

struct Open {
    bool inline_table;  // else an array
    std::size_t depth;  // of the keys of an inline table, of the elements of an array
};

}  // namespace

std::optional<TextPosition> first_nesting_deeper_than(std::string_view text, std::size_t max_depth) {
    Scanner s{text};
    std::vector<Open> open;
    std::size_t table_depth = 0;  // the parts of the last table header
    std::size_t value_depth = 0;  // of the value expected next
    Expect expect = Expect::key;
    while (!s.done()) {
        s.skip_blanks();
        const char c = s.peek();
        const TextPosition here = s.position;
        if (c == '#') {
            s.skip_comment();
        } else if (c == '\n' || c == '\r') {
            s.advance();
            // Inside an array or inline table a line break changes nothing, and the expectation
            // carries over to the next line.
            if (open.empty()) expect = Expect::key;
        } else if (!open.empty() && (c == ',' || c == ']' || c == '}')) {
            s.advance();
            if (c != ',') open.pop_back();
            if (c != ',' || open.empty()) {
                expect = Expect::after_value;
            } else if (open.back().inline_table) {
                expect = Expect::key;
            } else {
                expect = Expect::value;
                // Restores the depth of this array's elements, which a nested value before the
                // comma may have raised.
                value_depth = open.back().depth;
            }
        } else if (expect == Expect::key && open.empty() && c == '[') {
            s.advance(s.peek(1) == '[' ? 2 : 1);
            table_depth = s.skip_key();
            if (table_depth > max_depth) return here;
            expect = Expect::after_value;
        } else if (expect == Expect::key) {
            // Under [a.b] the key c.d comes to 2 + 2 = 4 levels. Inside an inline table the base
            // is the depth of the key that holds it.
            const std::size_t depth = (open.empty() ? table_depth : open.back().depth) + s.skip_key();
            if (depth > max_depth) return here;
            s.skip_blanks();
            if (s.peek() == '=') s.advance();
            value_depth = depth;
            expect = Expect::value;
        } else if (expect == Expect::value && (c == '[' || c == '{')) {
            s.advance();
            if (c == '[') {
                // With a = [[1]] the key is at 1, the outer array at 2 and the inner at 3. The
                // expectation stays at value, for the first element.
                if (++value_depth > max_depth) return here;
                open.push_back({false, value_depth});
            } else {
                // The brace itself adds no level; the keys inside add theirs, so a = {b = 1}
                // reaches 2.
                open.push_back({true, value_depth});
                expect = Expect::key;
            }
        } else if (c == '"' || c == '\'') {
            s.skip_string();
            expect = Expect::after_value;
        } else {
            s.skip_scalar();
            expect = Expect::after_value;
        }
    }
    return std::nullopt;
}
