/*
 * Turns a personality record into commented TOML or into JSON, and puts values from a TOML
 * document or from a single name and value back into a record. Both directions work from the list
 * that personality_fields gives, in which a field's place points into the record the list was made
 * from, so storing through the place changes that record. StoreValue checks a value against its
 * field for whole documents and single assignments alike. Both readers store into a copy and
 * assign it to the caller's record only when nothing was wrong, so refused input leaves that
 * record as it was.
 */
#include "persedit/personality_toml.h"

#include <toml++/toml.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "common/hex_digit.h"
#include "common/personality_fields.h"

namespace {

// The column at which a field's comment starts.
constexpr std::size_t COMMENT_COLUMN = 40;
// Integers that a double holds exactly.
constexpr std::int64_t EXACT_DOUBLE_INTEGER = std::int64_t{1} << 53;

// One complaint about a value or key, kept with its position apart from the text so that the list
// can be sorted before it is printed.
struct Problem {
    std::uint32_t line;
    std::uint32_t column;
    std::string text;
};

// A text field's bytes as UTF-8: byte b is the character U+00bb.
std::string utf8_of_bytes(std::span<const char> chars) {
    // Only the zero padding at the end is dropped; a zero byte between characters stays in the
    // text.
    std::size_t end = chars.size();
    while (end > 0 && chars[end - 1] == '\0') --end;
    std::string text;
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(chars[i]);
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // The lead byte carries the upper two bits and the second byte the lower six: 0xE9
            // becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// The bytes of a UTF-8 text whose characters are all U+0000 to U+00FF.
bool bytes_of_utf8(std::string_view text, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // Undoes utf8_of_bytes: 0xC3 0xA9 gives 0xC0 | 0x29 = 0xE9. The ++i steps over the
            // second byte, which the condition above has already checked.
            bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            // Reached by a character above U+00FF, a stray second byte or a lead byte at the end
            // of the text. What was decoded so far stays in bytes, so callers must not use it
            // after false.
            return false;
        }
    }
    return true;
}

// Needs exactly two digits for each byte, with no blanks or prefix. A bad digit is noticed only
// after the bytes before it were written, which is why StoreValue passes a scratch buffer and not
// the field itself.
bool bytes_of_hex(std::string_view text, std::span<std::uint8_t> bytes) {
    if (text.size() != 2 * bytes.size()) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hex_digit(text[2 * i]);
        const int low = hex_digit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

// Puts a TOML value into the field; returns what was expected when the value
// does not fit, or an empty text.
struct StoreValue {
    const toml::node& node;

    // Shared by the 8-bit and 16-bit fields. value_exact takes no conversion, so 5.0 is refused,
    // and the range is checked in 64 bits before the cast: 300 for an 8-bit field gives "expected
    // an integer from 0 to 255" instead of being stored as 44.
    template <typename Integer>
    std::string integer(Integer* field) const {
        constexpr auto largest = std::numeric_limits<Integer>::max();
        const auto value = node.value_exact<std::int64_t>();
        if (!value || *value < 0 || *value > largest)
            return "expected an integer from 0 to " + std::to_string(largest);
        *field = static_cast<Integer>(*value);
        return "";
    }
    std::string operator()(std::uint8_t* field) const { return integer(field); }
    std::string operator()(std::uint16_t* field) const { return integer(field); }
    std::string operator()(double* field) const {
        if (const auto* real = node.as_floating_point()) {
            *field = real->get();
            return "";
        }
        // A whole number may be written without a decimal point, but only up to 2^53 in magnitude;
        // beyond that the conversion could silently store a neighbouring value.
        if (const auto* whole = node.as_integer(); whole && std::abs(whole->get()) <= EXACT_DOUBLE_INTEGER) {
            *field = static_cast<double>(whole->get());
            return "";
        }
        // A NaN of another payload or sign, as its bit pattern.
        std::uint8_t bits[8];
        // The digits are read most significant byte first, whatever the byte order of the host:
        // "0x4000000000000000" is 2.0. The pattern must be a quoted string; without quotes TOML
        // reads it as an integer, which the branch above judges.
        if (const auto* pattern = node.as_string(); pattern && pattern->get().rfind("0x", 0) == 0 &&
                                                    bytes_of_hex(std::string_view(pattern->get()).substr(2), bits)) {
            std::uint64_t value = 0;
            for (std::uint8_t b : bits) value = (value << 8) | b;
            *field = std::bit_cast<double>(value);
            return "";
        }
        return "expected a number (or a bit pattern \"0x\" and 16 hexadecimal digits)";
    }
    // The length is checked after decoding, so a character such as U+00E9 counts as one byte
    // although UTF-8 needs two. A text may fill the field completely, leaving no zero at the end.
    std::string operator()(std::span<char> field) const {
        std::string bytes;
        const auto* text = node.as_string();
        if (!text || !bytes_of_utf8(text->get(), bytes) || bytes.size() > field.size())
            return "expected a text of at most " + std::to_string(field.size()) + " bytes, characters U+0000 to U+00FF";
        // Clears the whole field first; otherwise "AB" stored over "HELLO" would leave "ABLLO".
        std::fill(field.begin(), field.end(), '\0');
        std::copy(bytes.begin(), bytes.end(), field.begin());
        return "";
    }
    std::string operator()(std::span<std::uint8_t> field) const {
        std::vector<std::uint8_t> bytes(field.size());
        const auto* text = node.as_string();
        if (!text || !bytes_of_hex(text->get(), bytes))
            return "expected " + std::to_string(field.size()) + " bytes as " + std::to_string(2 * field.size()) +
                   " hexadecimal digits";
        std::copy(bytes.begin(), bytes.end(), field.begin());
        return "";
    }
};

using FieldsByName = std::map<std::string, PersonalityField>;

// The entries point into record, so it must outlive the map and stay in place while values are
// stored through it.
FieldsByName fields_by_name(PersonalityRecord& record) {
    FieldsByName by_name;
    for (const PersonalityField& f : personality_fields(record)) by_name.emplace(f.name(), f);
    return by_name;
}

// Names are sorted, so the first one not less than "path." starts with it if any does. The added
// dot keeps a group "ab" from matching a field "abc.x".
bool is_group_prefix(const FieldsByName& fields, const std::string& path) {
    const auto after = fields.lower_bound(path + ".");
    return after != fields.end() && after->first.rfind(path + ".", 0) == 0;
}

// Walks nested tables, joining the keys with dots into the full field name, and collects problems
// instead of stopping at the first. Fields the document does not mention are not touched.
void read_table(const toml::table& table, const std::string& prefix, const FieldsByName& fields,
                std::vector<Problem>& problems) {
    for (const auto& [key, node] : table) {
        const std::string path = prefix.empty() ? std::string(key.str()) : prefix + "." + std::string(key.str());
        const toml::source_region& where = node.source();
        const toml::source_region& key_at = key.source();
        // A table that is no group falls through to the lookup below, so an unknown table is
        // reported once, at its key, and not once for each key inside it.
        if (const auto* inner = node.as_table(); inner && is_group_prefix(fields, path)) {
            read_table(*inner, path, fields, problems);
            continue;
        }
        const auto field = fields.find(path);
        if (field == fields.end()) {
            problems.push_back({key_at.begin.line, key_at.begin.column, "unknown key '" + path + "'"});
            continue;
        }
        const std::string expected = std::visit(StoreValue{node}, field->second.place);
        if (!expected.empty()) problems.push_back({where.begin.line, where.begin.column, path + ": " + expected});
    }
}

std::string heading_comment(std::string heading) {
    // A file name with a line break in it must not end the comment.
    for (char& c : heading)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    std::string text = "# " + heading + "\n";
    text +=
        "# Every field of the personality, under its own name; a field left out takes\n"
        "# the value of an empty personality (or of --base FILE.PER). Texts: \\u00XX for\n"
        "# each byte outside printable ASCII; reserved bytes in hexadecimal. The radio\n"
        "# text and the reserved bytes live only in this file, not in the radio: a read\n"
        "# gives them back empty.\n";
    return text;
}

}  // namespace

std::string personality_toml(const PersonalityRecord& record, const std::string& heading) {
    // personality_fields needs a record it may write to; the copy keeps the caller's const record
    // out of its hands.
    PersonalityRecord copy = record;
    std::string text = heading_comment(heading);
    // No group name, not even the empty one, so that the first field starts its group. The list
    // must keep the fields of a group together and those without a group first: TOML refuses a
    // table header given twice, and a key after a header belongs to that table.
    std::string group = "-";
    for (const PersonalityField& f : personality_fields(copy)) {
        if (f.group != group) {
            group = f.group;
            text += group.empty() ? "\n" : "\n[" + group + "]\n";
        }
        std::string line = f.key + " = " + field_text(f);
        // Pads to the comment column, but leaves at least two blanks: a line of 10 characters
        // grows to 40, one of 45 to 47.
        line.resize(std::max(line.size() + 2, COMMENT_COLUMN), ' ');
        text += line + "# " + f.comment + "\n";
    }
    return text;
}

std::string personality_json(const PersonalityRecord& record) {
    PersonalityRecord copy = record;
    toml::table document;
    for (const PersonalityField& f : personality_fields(copy)) {
        toml::table* table = &document;
        std::stringstream groups(f.group);
        // Walks down a dotted group, "a.b" to table a and then b. emplace leaves an existing table
        // alone, so later fields of the group join it; an empty group yields no part and the field
        // goes into the document itself.
        for (std::string part; std::getline(groups, part, '.');)
            table = table->emplace<toml::table>(part).first->second.as_table();
        std::visit(
            [&](auto place) {
                using Place = decltype(place);
                // Texts go in as plain UTF-8 because the JSON formatter does the quoting. For the
                // same reason the substr for reserved bytes takes just the hexadecimal digits from
                // between the quotes of field_text. Small integers are widened to the 64-bit type
                // that TOML nodes hold.
                if constexpr (std::is_same_v<Place, std::span<char>>)
                    table->insert(f.key, utf8_of_bytes(place));
                else if constexpr (std::is_same_v<Place, std::span<std::uint8_t>>)
                    table->insert(f.key, field_text(f).substr(1, 2 * place.size()));
                else if constexpr (std::is_same_v<Place, double*>)
                    table->insert(f.key, *place);
                else
                    table->insert(f.key, static_cast<std::int64_t>(*place));
            },
            f.place);
    }
    std::ostringstream out;
    out << toml::json_formatter{document} << "\n";
    return out.str();
}

bool read_personality_toml(std::string_view text, const std::string& source, PersonalityRecord& record,
                           std::string& problems) {
    toml::table table;
    // A syntax error ends the parse, so it is reported alone; wrong keys and values are looked for
    // only in a document that parses.
    try {
        table = toml::parse(text, std::string_view(source));
    } catch (const toml::parse_error& error) {
        problems = source + ":" + std::to_string(error.source().begin.line) + ":" +
                   std::to_string(error.source().begin.column) + ": " + std::string(error.description()) + "\n";
        return false;
    }
    // Starts from the caller's values, which is how fields left out of the text keep them.
    PersonalityRecord read = record;
    std::vector<Problem> found;
    read_table(table, "", fields_by_name(read), found);
    if (!found.empty()) {
        // A toml::table is walked in key order, not in document order; sorting by position lists
        // the problems as the reader meets them in the file.
        std::sort(found.begin(), found.end(),
                  [](const Problem& a, const Problem& b) { return std::tie(a.line, a.column) < std::tie(b.line, b.column); });
        problems.clear();
        for (const Problem& p : found)
            problems += source + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + p.text + "\n";
        return false;
    }
    record = read;
    return true;
}

bool set_personality_field(PersonalityRecord& record, const std::string& name, const std::string& value,
                           std::string& problem) {
    PersonalityRecord changed = record;
    const FieldsByName fields = fields_by_name(changed);
    const auto field = fields.find(name);
    if (field == fields.end()) {
        problem = "unknown key '" + name + "'";
        return false;
    }
    // Text and reserved-byte fields accept a bare value, taken literally with no escapes. One that
    // starts with a quote is parsed as TOML, so escapes work there; numbers always take the parsed
    // way.
    const bool takes_text = std::holds_alternative<std::span<char>>(field->second.place) ||
                            std::holds_alternative<std::span<std::uint8_t>>(field->second.place);
    const bool quoted = !value.empty() && (value[0] == '"' || value[0] == '\'');
    toml::table assignment;
    if (takes_text && !quoted) {
        assignment.insert("value", value);
    } else {
        try {
            assignment = toml::parse("value = " + value);
            // A line break inside value could bring in further keys, as in "1" followed by "x =
            // 2". Thrown here, it gets the same message as a syntax error.
            if (assignment.size() != 1) throw toml::parse_error("more than one value", toml::source_region{});
        } catch (const toml::parse_error& error) {
            problem = name + ": '" + value + "' is no value: " + std::string(error.description());
            return false;
        }
    }
    const std::string expected = std::visit(StoreValue{*assignment.get("value")}, field->second.place);
    if (!expected.empty()) {
        problem = name + ": " + expected;
        return false;
    }
    record = changed;
    return true;
}
