// How deep a TOML document nests, found without parsing it: a document
// nested deep enough exhausts the parser's stack, so it is refused first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct TextPosition {
    std::uint32_t line;
    std::uint32_t column;
};

// Where the document first nests deeper than max_depth levels, counting the
// parts of a table header or a dotted key (under the header it follows) and
// each array or inline table a value opens; nothing when it does not. Text
// that is no TOML is left for the parser to describe.
std::optional<TextPosition> first_nesting_deeper_than(std::string_view text, std::size_t max_depth);
