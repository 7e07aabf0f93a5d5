#include "tool/personality_toml.h"

#include <toml++/toml.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include "common/code_page.h"
#include "common/hex_digit.h"
#include "common/personality_fields.h"
#include "tool/toml_depth.h"

namespace {

// The column at which a field's comment starts.
constexpr std::size_t COMMENT_COLUMN = 40;
// Integers that a double holds exactly.
constexpr std::int64_t EXACT_DOUBLE_INTEGER = std::int64_t{1} << 53;
// The deepest key of the text form: channel.1.rx_freq_mhz.
constexpr std::size_t MAX_KEY_DEPTH = 3;
const char* const TOO_DEEP = "nested deeper than any key of a personality (3 levels, as channel.1.rx_freq_mhz)";

// A complaint with its place in the document, kept apart from its text so that the complaints can
// be sorted before they are printed.
struct Problem {
    std::uint32_t line;
    std::uint32_t column;
    std::string text;
};

// A text field's bytes as UTF-8: byte b is the character U+00bb.
std::string utf8_of_bytes(std::span<const char> chars) {
    // Only the zeros at the end are padding; a zero between characters is kept.
    std::size_t end = chars.size();
    while (end > 0 && chars[end - 1] == '\0') --end;
    std::string text;
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(chars[i]);
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // Byte 0xE9 becomes 0xC3 0xA9: its upper two bits go into the first byte and its lower
            // six into the second.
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
            // 0xC2 and 0xC3 are the only lead bytes of U+0080 to U+00FF, so two bits of the lead
            // are enough: 0xC3 0xA9 gives 0xC0 | 0x29 = 0xE9. The increment inside takes the
            // second byte, which the loop must not see again.
            bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            return false;
        }
    }
    return true;
}

std::string lower_ascii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool bytes_of_hex(std::string_view text, std::span<std::uint8_t> bytes) {
    // The span sets how many digits are expected. A bad digit further on leaves the bytes before
    // it already written, so the callers pass a buffer of their own and not the field itself.
    if (text.size() != 2 * bytes.size()) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hex_digit(text[2 * i]);
        const int low = hex_digit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

// "0x" and 16 hexadecimal digits: the bits of a double.
bool double_of_bit_pattern(std::string_view text, double& value) {
    std::uint8_t bits[8];
    if (text.rfind("0x", 0) != 0 || !bytes_of_hex(text.substr(2), bits)) return false;
    std::uint64_t pattern = 0;
    // The first pair of digits is the highest byte, whatever the byte order of the machine:
    // 0x3FF0000000000000 is 1.0.
    for (std::uint8_t b : bits) pattern = (pattern << 8) | b;
    value = std::bit_cast<double>(pattern);
    return true;
}

// What a field takes, in the words a wrong value is answered with.
struct ExpectedValue {
    FieldMeaning meaning;

    std::string operator()(const std::uint8_t*) const { return "an integer from 0 to 255"; }
    std::string operator()(const std::uint16_t*) const {
        return meaning == FieldMeaning::flag ? "Yes or No (1 or 0)" : "an integer from 0 to 65535";
    }
    std::string operator()(const double*) const {
        if (meaning == FieldMeaning::frequency_mhz) return "a frequency in MHz, such as 155.025";
        if (meaning == FieldMeaning::tone_hz) return "a tone in Hz, such as 1000.0";
        return "a number";
    }
    std::string operator()(std::span<char> field) const {
        return "a text of at most " + std::to_string(field.size()) + " bytes, characters U+0000 to U+00FF";
    }
    std::string operator()(std::span<std::uint8_t> field) const {
        return std::to_string(field.size()) + " bytes as " + std::to_string(2 * field.size()) + " hexadecimal digits";
    }
};

std::string expected_value(const PersonalityField& field) { return std::visit(ExpectedValue{field.meaning}, field.place); }

// Puts a TOML value into the field; false when the value does not fit.
struct StoreValue {
    const toml::node& node;
    FieldMeaning meaning;

    template <typename Integer>
    bool integer(Integer* field) const {
        constexpr auto largest = std::numeric_limits<Integer>::max();
        // A flag also takes true and false.
        if (const auto* truth = node.as_boolean(); truth && meaning == FieldMeaning::flag) {
            *field = truth->get() ? 1 : 0;
            return true;
        }
        const auto value = node.value_exact<std::int64_t>();
        if (!value || *value < 0 || *value > largest) return false;
        *field = static_cast<Integer>(*value);
        return true;
    }
    bool operator()(std::uint8_t* field) const { return integer(field); }
    bool operator()(std::uint16_t* field) const { return integer(field); }
    bool operator()(double* field) const {
        if (const auto* real = node.as_floating_point()) {
            *field = real->get();
            return true;
        }
        if (const auto* whole = node.as_integer();
            whole && whole->get() >= -EXACT_DOUBLE_INTEGER && whole->get() <= EXACT_DOUBLE_INTEGER) {
            *field = static_cast<double>(whole->get());
            return true;
        }
        // A NaN of another payload or sign, as its bit pattern.
        const auto* pattern = node.as_string();
        return pattern && double_of_bit_pattern(pattern->get(), *field);
    }
    bool operator()(std::span<char> field) const {
        std::string bytes;
        const auto* text = node.as_string();
        if (!text || !bytes_of_utf8(text->get(), bytes) || bytes.size() > field.size()) return false;
        std::fill(field.begin(), field.end(), '\0');
        std::copy(bytes.begin(), bytes.end(), field.begin());
        return true;
    }
    bool operator()(std::span<std::uint8_t> field) const {
        std::vector<std::uint8_t> bytes(field.size());
        const auto* text = node.as_string();
        if (!text || !bytes_of_hex(text->get(), bytes)) return false;
        std::copy(bytes.begin(), bytes.end(), field.begin());
        return true;
    }
};

bool store_value(const toml::node& node, const PersonalityField& field) {
    return std::visit(StoreValue{node, field.meaning}, field.place);
}

using FieldsByName = std::map<std::string, PersonalityField>;

// The entries still point into the record, so it has to outlive the map, and storing through an
// entry changes that record.
FieldsByName fields_by_name(PersonalityRecord& record) {
    FieldsByName by_name;
    for (const PersonalityField& f : personality_fields(record)) by_name.emplace(f.name(), f);
    return by_name;
}

bool is_group_prefix(const FieldsByName& fields, const std::string& path) {
    // The map is sorted, so the first name not below "channel." is one of that group if there is
    // any. The dot belongs to the search: without it "chan" would pass for a group because of
    // "channel.1.rx_freq_mhz".
    const auto after = fields.lower_bound(path + ".");
    return after != fields.end() && after->first.rfind(path + ".", 0) == 0;
}

void read_table(const toml::table& table, const std::string& prefix, const FieldsByName& fields,
                std::vector<Problem>& problems) {
    for (const auto& [key, node] : table) {
        const toml::source_region& where = node.source();
        const toml::source_region& key_at = key.source();
        // A quoted key with a dot in it is one key of that name, no table path.
        const bool quoted_dot = key.str().find('.') != std::string_view::npos;
        const std::string part = quoted_dot ? "\"" + std::string(key.str()) + "\"" : std::string(key.str());
        const std::string path = prefix.empty() ? part : prefix + "." + part;
        if (quoted_dot) {
            problems.push_back({key_at.begin.line, key_at.begin.column, "unknown key '" + path + "'"});
            continue;
        }
        if (const auto* inner = node.as_table(); inner && is_group_prefix(fields, path)) {
            read_table(*inner, path, fields, problems);
            continue;
        }
        const auto field = fields.find(path);
        if (field == fields.end()) {
            problems.push_back({key_at.begin.line, key_at.begin.column, "unknown key '" + path + "'"});
            continue;
        }
        if (!store_value(node, field->second))
            problems.push_back({where.begin.line, where.begin.column, path + ": expected " + expected_value(field->second)});
    }
}

// The length of the UTF-8 sequence at the start of text, or 0 when it is none
// (a stray byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t utf8_sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The text must hold at least one byte. The lead bytes 0xC0 and 0xC1 are left out because they
    // could only begin overlong forms, and those above 0xF4 because they lie beyond U+10FFFF.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    if (lead < 0x80)
        length = 1;
    else if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    // The second byte settles what the lead leaves open: 0xE0 0x9F would be an overlong form, and
    // 0xED 0xA0 begins U+D800, the first surrogate.
    if (length == 3 && ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0))) return 0;
    // Likewise 0xF0 0x8F would be overlong, and 0xF4 0x90 would begin U+110000.
    if (length == 4 && ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90))) return 0;
    return length;
}

std::string heading_comment(std::string_view heading) {
    // A file name with a line break in it must not end the comment, nor one
    // that is not UTF-8 make a document no TOML reader takes: such bytes as \xHH.
    std::string line;
    for (std::size_t i = 0; i < heading.size();) {
        const auto c = static_cast<unsigned char>(heading[i]);
        const std::size_t length = utf8_sequence_length(heading.substr(i));
        // Control characters are one-byte sequences in valid UTF-8, so they have to be caught
        // before the length is looked at. A tab becomes a question mark as well.
        if (c < 0x20 || c == 0x7F) {
            line += '?';
        } else if (length == 0) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            line += escaped;
        } else {
            line += heading.substr(i, length);
        }
        // A stray byte has length 0 and still has to move the loop on by one, or it would not end.
        i += std::max<std::size_t>(length, 1);
    }
    std::string text = "# " + line + "\n";
    text +=
        "# Every field of the personality, under its own name; a field left out takes\n"
        "# the value of an empty personality (or of --base FILE.PER). Texts: \\u00XX for\n"
        "# each byte outside printable ASCII; reserved bytes in hexadecimal. The radio\n"
        "# text and the reserved bytes live only in this file, not in the radio: a read\n"
        "# gives them back empty.\n";
    return text;
}

// JSON has no infinities or NaNs: they go as the text form writes them, as
// strings ("inf", "-inf", "nan", another NaN as its bit pattern).
void insert_json_double(toml::table& table, const PersonalityField& field, double value) {
    if (std::isfinite(value)) {
        table.insert(field.key, value);
        return;
    }
    std::string text = field_text(field);
    // The JSON writer puts its own quotes around a string, so those of the text form are taken off
    // first.
    if (text.front() == '"') text = text.substr(1, text.size() - 2);
    table.insert(field.key, text);
}

}  // namespace

std::string personality_toml(const PersonalityRecord& record, const std::string& heading) {
    PersonalityRecord copy = record;
    std::string text = heading_comment(heading);
    // A start value that differs from the first field's group makes that field begin a group too,
    // even when its group is empty.
    std::string group = "-";
    for (const PersonalityField& f : personality_fields(copy)) {
        // A heading is written whenever the group changes, so the list has to keep the fields of a
        // group together: TOML refuses a table defined twice. Fields without a group have to come
        // first, as a key after a heading belongs to that table.
        if (f.group != group) {
            group = f.group;
            text += group.empty() ? "\n" : "\n[" + group + "]\n";
        }
        std::string line = f.key + " = " + field_text(f);
        // This pads and cannot cut: a line of 20 characters grows to 40, one of 45 to 47, so at
        // least two blanks stand before the comment.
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
        // Walks down one table for each part of the group, as channel and then 1 for "channel.1".
        // emplace leaves a table that is already there as it is and returns it, so the fields of a
        // group meet in one table. An empty group has no parts and stays at the top.
        for (std::string part; std::getline(groups, part, '.');)
            table = table->emplace<toml::table>(part).first->second.as_table();
        std::visit(
            [&](auto place) {
                using Place = decltype(place);
                // The type of the place selects the JSON form. Reserved bytes take the digits of
                // the text form without its quotes, two for each byte, and the remaining integer
                // types are widened to the 64 bits that TOML integers have.
                if constexpr (std::is_same_v<Place, std::span<char>>)
                    table->insert(f.key, utf8_of_bytes(place));
                else if constexpr (std::is_same_v<Place, std::span<std::uint8_t>>)
                    table->insert(f.key, field_text(f).substr(1, 2 * place.size()));
                else if constexpr (std::is_same_v<Place, double*>)
                    insert_json_double(*table, f, *place);
                else
                    table->insert(f.key, static_cast<std::int64_t>(*place));
            },
            f.place);
    }
    std::ostringstream out;
    out << toml::json_formatter{document} << "\n";
    return out.str();
}

namespace {

// A document saved as UTF-16 with its byte-order mark (Notepad's "Unicode"
// and "Unicode big endian") as UTF-8; false when it is not UTF-16 throughout.
// Text without such a mark is left as it is.
bool utf8_of_utf16_document(std::string_view& text, std::string& converted) {
    const bool little = text.starts_with("\xFF\xFE"), big = text.starts_with("\xFE\xFF");
    // Without a mark this is a success that leaves converted empty and text pointing where it did.
    if (!little && !big) return true;
    if (text.size() % 2 != 0) return false;
    const auto unit = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(text[at]), second = static_cast<unsigned char>(text[at + 1]);
        return little ? std::uint32_t(first | second << 8) : std::uint32_t(first << 8 | second);
    };
    converted.clear();
    // Starts behind the two bytes of the mark.
    for (std::size_t at = 2; at < text.size(); at += 2) {
        std::uint32_t c = unit(at);
        if (c >= 0xDC00 && c <= 0xDFFF) return false;  // the second half of a pair, alone
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A first half needs a second one after it, and the loop's own step then passes the
            // pair: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            at += 2;
            if (at >= text.size() || unit(at) < 0xDC00 || unit(at) > 0xDFFF) return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(at) - 0xDC00);
        }
        if (c < 0x80) {
            converted += static_cast<char>(c);
        } else if (c < 0x800) {
            converted += static_cast<char>(0xC0 | c >> 6);
            converted += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC goes out as 0xE2 0x82 0xAC: four bits, then six, then six.
            converted += static_cast<char>(0xE0 | c >> 12);
            converted += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            converted += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            converted += static_cast<char>(0xF0 | c >> 18);
            converted += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            converted += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            converted += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // From here text looks into converted, so the caller has to keep that string alive and
    // unchanged while it uses the text.
    text = converted;
    return true;
}

// Where the text first fails to be UTF-8 (a byte that starts no character,
// a sequence cut short, overlong, a surrogate or past U+10FFFF); npos when it
// is UTF-8 throughout.
std::size_t first_byte_not_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4                   ? 4
                                                                                    : 0;
        if (length == 0 || at + length > text.size()) return at;
        std::uint32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return at;
            c = c << 6 | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return at;
        at += length;
    }
    return std::string_view::npos;
}

// "SOURCE:LINE:COLUMN" of a byte of the text.
std::string place_of(const std::string& source, std::string_view text, std::size_t at) {
    const std::string_view before = text.substr(0, at);
    const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    return source + ":" + std::to_string(std::count(before.begin(), before.end(), '\n') + 1) + ":" +
           std::to_string(at - line_start + 1);
}

}  // namespace

bool read_personality_toml(std::string_view text, const std::string& source, PersonalityRecord& record,
                           std::string& problems, std::string* notes) {
    std::string converted;
    if (!utf8_of_utf16_document(text, converted)) {
        problems = source + ":1:1: saved as UTF-16, but not valid UTF-16 throughout: save it as UTF-8\n";
        return false;
    }
    // Notepad's "ANSI" is the system's code page, which only Windows has.
    if (const std::size_t bad = first_byte_not_utf8(text); bad != std::string_view::npos) {
        unsigned code_page = 0;
        std::string from_code_page;
        if (!utf8_of_ansi_code_page(text, from_code_page, code_page)) {
            problems = place_of(source, text, bad) + ": is not UTF-8: save the document as UTF-8\n";
            return false;
        }
        converted = std::move(from_code_page);
        text = converted;
        if (notes)
            *notes += source + ": is not UTF-8: read in this system's ANSI code page (" + std::to_string(code_page) +
                      ", what Notepad calls ANSI)\n";
    }
    if (const auto deep = first_nesting_deeper_than(text, MAX_KEY_DEPTH)) {
        problems = source + ":" + std::to_string(deep->line) + ":" + std::to_string(deep->column) + ": " + TOO_DEEP + "\n";
        return false;
    }
    toml::table table;
    try {
        table = toml::parse(text, std::string_view(source));
    } catch (const toml::parse_error& error) {
        problems = source + ":" + std::to_string(error.source().begin.line) + ":" +
                   std::to_string(error.source().begin.column) + ": " + std::string(error.description()) + "\n";
        return false;
    }
    PersonalityRecord read = record;
    std::vector<Problem> found;
    read_table(table, "", fields_by_name(read), found);
    if (!found.empty()) {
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
    const PersonalityField& f = field->second;
    const bool takes_text =
        std::holds_alternative<std::span<char>>(f.place) || std::holds_alternative<std::span<std::uint8_t>>(f.place);
    const bool quoted = !value.empty() && (value[0] == '"' || value[0] == '\'');
    // A bit pattern typed in the shell loses its quotes: 0x and 16 digits is one all the same.
    double bits;
    const bool unquoted_pattern = std::holds_alternative<double*>(f.place) && double_of_bit_pattern(value, bits);
    const std::string word = lower_ascii(value);
    toml::table assignment;
    if ((takes_text && !quoted) || unquoted_pattern) {
        assignment.insert("value", value);
    } else if (f.meaning == FieldMeaning::flag && (word == "yes" || word == "no" || word == "true" || word == "false")) {
        assignment.insert("value", word == "yes" || word == "true");
    } else {
        if (first_nesting_deeper_than("value = " + value, MAX_KEY_DEPTH)) {
            problem = name + ": '" + value + "' is no value: " + TOO_DEEP;
            return false;
        }
        try {
            assignment = toml::parse("value = " + value);
            if (assignment.size() != 1) throw toml::parse_error("more than one value", toml::source_region{});
        } catch (const toml::parse_error&) {
            // Said in the field's words: the parser's would name TOML's types.
            problem = name + ": '" + value + "' is not " + expected_value(f);
            return false;
        }
    }
    if (!store_value(*assignment.get("value"), f)) {
        problem = name + ": expected " + expected_value(f);
        return false;
    }
    record = changed;
    return true;
}
