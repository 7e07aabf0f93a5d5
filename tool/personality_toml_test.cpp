#include "tool/personality_toml.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <random>

#include "examples/example_records.h"
#include "tests/record_generator.h"

namespace {

// Records are compared through their bytes because comparing doubles would mislead: a NaN never
// equals itself, and -0.0 equals 0.0 although the bits differ.
PersonalityBytes bytes_of(const PersonalityRecord& r) { return serialize_personality(r); }

// Export, then import over an empty personality.
PersonalityRecord round_trip(const PersonalityRecord& record) {
    // The import starts from a default record, not from a copy of the input, so a field the export
    // dropped falls back to its default and shows up as a difference.
    PersonalityRecord back;
    std::string problems;
    EXPECT_TRUE(read_personality_toml(personality_toml(record, "test"), "test.toml", back, problems)) << problems;
    return back;
}

// Three sources feed the round trip: the example records, generated records and plain random
// bytes.
TEST(PersonalityToml, ExportThenImportGivesBackEveryByte) {
    for (const ExampleRecord& e : example_records()) EXPECT_EQ(bytes_of(round_trip(e.record)), bytes_of(e.record)) << e.file_name;
    // The seed is fixed, so the index printed on a failure leads back to the same record on the
    // next run.
    RecordGenerator generator{std::mt19937(2026)};
    for (int i = 0; i < 3000; ++i) {
        const PersonalityRecord r = generator.record();
        // ASSERT ends the test at the first mismatch, which keeps one broken field from printing
        // thousands of failures.
        ASSERT_EQ(bytes_of(round_trip(r)), bytes_of(r)) << i;
    }
    // Any 872 bytes: reserved bytes, NaNs of every kind, text with any byte behind its NUL.
    std::mt19937 rng(872);
    for (int i = 0; i < 3000; ++i) {
        PersonalityBytes bytes{};
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
        // The result is compared with the drawn bytes and not with the parsed record, so a byte
        // lost in parse_personality would fail here as well.
        ASSERT_EQ(bytes_of(round_trip(parse_personality(bytes))), bytes) << i;
    }
}

// Sets one frequency to each bit pattern, then checks both the way it is written and the bits that
// come back.
TEST(PersonalityToml, DoublesAreWrittenShortAndReadBackToTheSameBits) {
    const std::uint64_t quiet = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
    const struct {
        // The input is kept as bits because the cases differ in ways that == on doubles cannot
        // see, such as the sign of zero or the payload of a NaN.
        std::uint64_t bits;
        const char* written;
    } cases[] = {
        {std::bit_cast<std::uint64_t>(155.025), "155.025"},
        {std::bit_cast<std::uint64_t>(136.0), "136.0"},
        {std::bit_cast<std::uint64_t>(-0.0), "-0.0"},
        {std::bit_cast<std::uint64_t>(5e-324), "5e-324"},
        {std::bit_cast<std::uint64_t>(1e300), "1e+300"},
        {std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity()), "inf"},
        {std::bit_cast<std::uint64_t>(-std::numeric_limits<double>::infinity()), "-inf"},
        {quiet, "nan"},
        {quiet | (std::uint64_t{1} << 63), "\"0xFFF8000000000000\""},  // "-nan" reads back without its sign
        {0x7FF0000000000001, "\"0x7FF0000000000001\""},  // a signalling NaN, as its bit pattern
        {0xFFF8000000000123, "\"0xFFF8000000000123\""},
    };
    for (const auto& c : cases) {
        PersonalityRecord r;
        r.channels[1].rx_freq_mhz = std::bit_cast<double>(c.bits);
        const std::string document = personality_toml(r, "test");
        // The line feed in front and the space behind pin the whole value: 155.025 written with
        // extra digits, as 155.02500000000001, would not match.
        EXPECT_NE(document.find("\nrx_freq_mhz = " + std::string(c.written) + " "), std::string::npos) << c.written;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(round_trip(r).channels[1].rx_freq_mhz), c.bits) << c.written;
    }
}

TEST(PersonalityToml, TextsKeepEveryByte) {
    PersonalityRecord r;
    const char line[] = "Unit 7 \"north\"\\ \x01\xE9";
    // The copy leaves out the literal's own NUL. The text is 18 bytes long and fills positions 0
    // to 17, so byte 30 lies well past its end.
    std::memcpy(r.radio_text[2].data(), line, sizeof line - 1);
    r.radio_text[2][30] = 'x';  // behind the NUL
    const std::string document = personality_toml(r, "test");
    // The pattern has no closing quote, so it does not fix how the bytes after the visible text
    // are written. The round trip below checks that they survive.
    EXPECT_NE(document.find("line_3 = \"Unit 7 \\\"north\\\"\\\\ \\u0001\\u00E9"), std::string::npos) << document;
    EXPECT_EQ(bytes_of(round_trip(r)), bytes_of(r));
}

TEST(PersonalityToml, TheDocumentIsGroupedAndCommented) {
    PersonalityRecord r = unit7_record();
    const std::string document = personality_toml(r, "Personality UNIT7.PER");
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(document.rfind("# Personality UNIT7.PER\n", 0), 0u);
    // A line feed in the heading has to be replaced, or the rest of the heading would stand
    // outside the comment and be read as TOML.
    EXPECT_EQ(personality_toml(r, "Personality A\nB.PER").rfind("# Personality A?B.PER\n", 0), 0u);
    std::size_t at = 0;
    for (const char* part : {"\nband = ", "\n[radio_text]\n", "\n[options]\n", "\n[tone_table.1]\n", "\n[tone_table.2]\n",
                             "\n[channel.1]\n", "\n[channel.2]\n", "\n[reserved]\n"}) {
        // Each search starts at the previous match, so the groups must appear in this order and
        // not merely exist.
        const std::size_t found = document.find(part, at);
        ASSERT_NE(found, std::string::npos) << part;
        at = found;
    }
    // The comment on a frequency depends on the band of the record, so the band is set before the
    // export. 420.0125 lies within 403 to 440 and on the raster, being 33601 steps of 0.0125 MHz.
    r.band = 2;
    r.channels[0].rx_freq_mhz = 420.0125;
    EXPECT_NE(personality_toml(r, "t").find("rx_freq_mhz = 420.0125"), std::string::npos);
    EXPECT_NE(personality_toml(r, "t").find("# MHz, receive, needed when there is a transmit frequency; 0 = none; band 2: 403 to "
                                            "440, 12.5 kHz raster\n"),
              std::string::npos);
}

// The UTF-16 of a UTF-8 text (every character below U+10000 but one), with
// the byte-order mark, as Notepad saves "Unicode" (little) and "Unicode big endian".
std::string utf16_of(const std::string& utf8, bool little) {
    // The mark is an ordinary first unit and takes the byte order of the rest: FF FE when little,
    // FE FF when big.
    std::u16string units = u"\uFEFF";
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            units += char16_t(c);
            i += 1;
        } else if (c < 0xE0) {
            // Five bits come from the first byte and six from the second: C3 A4 gives 3 << 6 |
            // 0x24, which is U+00E4. The masks also remove the sign that a negative char brings
            // along.
            units += char16_t((c & 0x1F) << 6 | (utf8[i + 1] & 0x3F));
            i += 2;
        } else {
            // Any other first byte is taken as the start of three bytes, so the input must be well
            // formed and hold no sequence of four.
            units += char16_t((c & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F));
            i += 3;
        }
    }
    // U+1F4FB becomes the units D83D DCFB. It stands in a comment, so it tests the decoding of
    // pairs without changing any field.
    units += u"# \U0001F4FB\n";  // a pair of surrogates
    std::string bytes;
    for (const char16_t u : units) {
        const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

TEST(PersonalityToml, ADocumentSavedAsUtf16WithItsMarkIsReadAsText) {
    PersonalityRecord record = unit7_record();
    // The literal is split because \xFCD would be read as a single escape. The length of 4
    // includes the NUL that ends the text.
    std::memcpy(record.radio_text[0].data(), "S\xFC" "D", 4);  // a text byte beyond ASCII: U+00FC
    const std::string document = personality_toml(record, "Funkger\xC3\xA4t 7.PER");
    for (const bool little : {true, false}) {
        PersonalityRecord back;
        std::string problems;
        EXPECT_TRUE(read_personality_toml(utf16_of(document, little), "t.toml", back, problems)) << problems;
        EXPECT_EQ(bytes_of(back), bytes_of(record)) << little;
    }
    const struct {
        // A std::string built with its length, since two of the cases hold zero bytes at which a C
        // string would end.
        std::string text;
        const char* what;
    } broken[] = {
        {std::string("\xFF\xFEx", 3), "an odd number of bytes"},
        {std::string("\xFF\xFE\x00\xDC", 4), "the second half of a pair alone"},
        {std::string("\xFE\xFF\xD8\x00\x00x", 6), "the first half of a pair alone"},
    };
    for (const auto& b : broken) {
        PersonalityRecord r;
        std::string problems;
        EXPECT_FALSE(read_personality_toml(b.text, "t.toml", r, problems)) << b.what;
        EXPECT_EQ(problems, "t.toml:1:1: saved as UTF-16, but not valid UTF-16 throughout: save it as UTF-8\n") << b.what;
    }
}

// Imports over a filled record: the one key in the document changes and every other byte must stay
// as it was.
TEST(PersonalityToml, FieldsLeftOutKeepTheBase) {
    PersonalityRecord base = unit7_record();
    std::string problems;
    ASSERT_TRUE(read_personality_toml("[channel.2]\nrx_freq_mhz = 155.5\n", "t.toml", base, problems)) << problems;
    PersonalityRecord expected = unit7_record();
    expected.channels[1].rx_freq_mhz = 155.5;
    EXPECT_EQ(bytes_of(base), bytes_of(expected));
    // Dotted keys name the same fields.
    ASSERT_TRUE(read_personality_toml("channel.2.rx_freq_mhz = 155\noptions.carrier_control_timer = 3\n", "t.toml", base,
                                      problems));
    // The document says 155 without a decimal point, so an integer is accepted for a field that
    // holds a double.
    EXPECT_EQ(base.channels[1].rx_freq_mhz, 155.0);
    EXPECT_EQ(base.carrier_control_timer, 3);
}

TEST(PersonalityToml, EachProblemIsSaidWithItsLineAndColumnAndNothingChanges) {
    const struct {
        const char* document;
        const char* problem;
    } cases[] = {
        {"band = 1\nx = = 2\n", "t.toml:2:"},
        {"\n[channel.1]\nrx_freq = 155.0\n", "t.toml:3:1: unknown key 'channel.1.rx_freq'\n"},
        {"[channel.3]\nrx_freq_mhz = 1.0\n", "t.toml:1:10: unknown key 'channel.3'\n"},
        {"band = \"two\"\n", "t.toml:1:8: band: expected an integer from 0 to 65535\n"},
        {"[options]\ncarrier_control_timer = 256\n", "t.toml:2:25: options.carrier_control_timer: expected an integer from 0 to 255\n"},
        {"[channel.1]\ntx_freq_mhz = true\n",
         "t.toml:2:15: channel.1.tx_freq_mhz: expected a frequency in MHz, such as 155.025\n"},
        {"[tone_table.1]\ntone_b_hz = \"high\"\n", "t.toml:2:13: tone_table.1.tone_b_hz: expected a tone in Hz, such as 1000.0\n"},
        {"[channel.1]\nste = \"yes\"\n", "t.toml:2:7: channel.1.ste: expected Yes or No (1 or 0)\n"},
        {"software_version = \"123456\"\n",
         "t.toml:1:20: software_version: expected a text of at most 5 bytes, characters U+0000 to U+00FF\n"},
        {"[radio_text]\nline_1 = \"\xE2\x82\xAC\"\n",
         "t.toml:2:10: radio_text.line_1: expected a text of at most 45 bytes, characters U+0000 to U+00FF\n"},
        {"[reserved]\nreserved_781 = \"00\"\n", "t.toml:2:16: reserved.reserved_781: expected 91 bytes as 182 hexadecimal digits\n"},
        {"band = 7\nbogus = 1\nband2 = [1]\n", "t.toml:2:1: unknown key 'bogus'\nt.toml:3:1: unknown key 'band2'\n"},
        // A quoted key with a dot is one key of that name, as every TOML reader takes it.
        {"[\"channel.1\"]\nrx_freq_mhz = 160.0\n", "t.toml:1:2: unknown key '\"channel.1\"'\n"},
        {"\"channel.1.rx_freq_mhz\" = 160.0\n[channel.1]\nrx_freq_mhz = 150.0\n",
         "t.toml:1:1: unknown key '\"channel.1.rx_freq_mhz\"'\n"},
        {"channel.'1.rx_freq_mhz' = 1.0\n", "t.toml:1:9: unknown key 'channel.\"1.rx_freq_mhz\"'\n"},
    };
    for (const auto& c : cases) {
        PersonalityRecord r = unit7_record();
        std::string problems;
        EXPECT_FALSE(read_personality_toml(c.document, "t.toml", r, problems)) << c.document;
        EXPECT_EQ(problems.rfind(c.problem, 0), 0u) << c.document << " gave: " << problems;
        EXPECT_EQ(bytes_of(r), bytes_of(unit7_record())) << c.document;
    }
}

// Nesting deep enough to exhaust the parser's stack is refused before it parses.
TEST(PersonalityToml, ADocumentNestedDeeperThanAnyKeyIsRefusedWithWhere) {
    std::string dotted;
    std::string header = "[";
    for (int i = 0; i < 60000; ++i) {
        dotted += i ? ".a" : "a";
        header += i ? ".a" : "a";
    }
    const struct {
        std::string document;
        // Where the fourth level begins. Tables, dotted parts and brackets add up: in "band = [[["
        // the key is the first level, so the third bracket, at column 10, is the fourth. Under
        // [channel.1], rx_freq_mhz is the third level and an array as its value one too many.
        const char* where;
    } cases[] = {
        {"band = 1\n" + dotted + " = 1\n", "t.toml:2:1: "},
        {"# [a.a.a.a]\n" + header + "]\nx = 1\n", "t.toml:2:1: "},
        {"band = " + std::string(60000, '[') + "\n", "t.toml:1:10: "},
        {"x = { y = { z = { w = 1 } } }\n", "t.toml:1:19: "},
        {"[channel.1]\nrx_freq_mhz.x = 1\n", "t.toml:2:1: "},
        {"[channel.1]\nrx_freq_mhz = [1]\n", "t.toml:2:15: "},
    };
    for (const auto& c : cases) {
        PersonalityRecord r;
        std::string problems;
        EXPECT_FALSE(read_personality_toml(c.document, "t.toml", r, problems)) << c.where;
        // The whole text is compared, so exactly one problem may be reported, however deep the
        // nesting goes.
        EXPECT_EQ(problems, std::string(c.where) +
                                "nested deeper than any key of a personality (3 levels, as channel.1.rx_freq_mhz)\n");
    }
    // Brackets and dots inside strings and comments do not count.
    PersonalityRecord r;
    std::string problems;
    EXPECT_TRUE(read_personality_toml("[channel.1] # [[[[a.b.c.d]]]]\nrx_freq_mhz = 1.0\n"
                                      "[radio_text]\nline_1 = \"[[[[.a.b.c\"\nline_2 = '''x.y.z.[[[['''\n",
                                      "t.toml", r, problems))
        << problems;
    EXPECT_STREQ(r.radio_text[0].data(), "[[[[.a.b.c");
    // A value for a single field can be nested just as deeply and has to come back as a refusal
    // too.
    EXPECT_FALSE(set_personality_field(r, "band", std::string(60000, '['), problems));
}

TEST(PersonalityToml, SetTakesOneFieldByName) {
    PersonalityRecord r;
    std::string problem;
    EXPECT_TRUE(set_personality_field(r, "channel.1.rx_freq_mhz", "155.025", problem));
    EXPECT_EQ(r.channels[0].rx_freq_mhz, 155.025);
    EXPECT_TRUE(set_personality_field(r, "radio_text.line_1", "Unit 7 north", problem));  // a text unquoted
    EXPECT_STREQ(r.radio_text[0].data(), "Unit 7 north");
    EXPECT_TRUE(set_personality_field(r, "radio_text.line_2", "\"a \\u00E9\"", problem));
    EXPECT_STREQ(r.radio_text[1].data(), "a \xE9");
    const PersonalityBytes before = bytes_of(r);
    const struct {
        const char* name;
        const char* value;
        const char* problem;
    } refused[] = {
        {"channel.1.rx_freq", "1", "unknown key 'channel.1.rx_freq'"},
        {"band", "-1", "band: expected an integer from 0 to 65535"},
        {"band", "1\nx = 2", "band: '1\nx = 2' is not an integer from 0 to 65535"},
        {"channel.2.tx_freq_mhz", "abc", "channel.2.tx_freq_mhz: 'abc' is not a frequency in MHz, such as 155.025"},
        {"channel.2.tx_freq_mhz", "155,025", "channel.2.tx_freq_mhz: '155,025' is not a frequency in MHz, such as 155.025"},
        {"channel.2.tx_freq_mhz", "-9223372036854775808", "channel.2.tx_freq_mhz: expected a frequency in MHz"},
        {"channel.1.ste", "to", "channel.1.ste: 'to' is not Yes or No (1 or 0)"},
        {"channel.1.ste", "\"yes\"", "channel.1.ste: expected Yes or No (1 or 0)"},
        {"tone_table.2.tone_a_hz", "1 kHz", "tone_table.2.tone_a_hz: '1 kHz' is not a tone in Hz, such as 1000.0"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(set_personality_field(r, c.name, c.value, problem)) << c.name;
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    }
    EXPECT_EQ(bytes_of(r), before);
}

TEST(PersonalityToml, AFlagTakesYesAndNoInAnyCase) {
    const struct {
        const char* value;
        std::uint16_t flag;
    } cases[] = {{"yes", 1}, {"No", 0}, {"YES", 1}, {"true", 1}, {"False", 0}, {"1", 1}, {"0", 0}, {"2", 2}};
    for (const auto& c : cases) {
        PersonalityRecord r;
        r.channels[1].bsy = 7;
        std::string problem;
        EXPECT_TRUE(set_personality_field(r, "channel.2.bsy", c.value, problem)) << c.value << ": " << problem;
        EXPECT_EQ(r.channels[1].bsy, c.flag) << c.value;
    }
    // Only a flag: a number field takes no Yes.
    PersonalityRecord r;
    std::string problem;
    EXPECT_FALSE(set_personality_field(r, "channel.1.decode_table", "yes", problem));
    EXPECT_EQ(problem, "channel.1.decode_table: 'yes' is not an integer from 0 to 65535");
}

// The shell drops the quotes of a bit pattern: typed either way it is the same double.
TEST(PersonalityToml, SetTakesADoublesBitPatternQuotedOrNot) {
    // Typed without quotes, 0x0000000000000010 is also a TOML integer, 16. It must still become
    // the double whose bits are 0x10, a tiny number, and not 16.0.
    for (const char* typed : {"0x0000000000000010", "\"0x0000000000000010\"", "0x7FF8000000000001", "0xfff0000000000000"}) {
        PersonalityRecord r;
        std::string problem;
        ASSERT_TRUE(set_personality_field(r, "channel.1.rx_freq_mhz", typed, problem)) << typed << ": " << problem;
        // Skips the 0x, and the quote before it if there is one. Taking 16 digits leaves out the
        // closing quote.
        const std::string digits = std::string(typed).substr(typed[0] == '"' ? 3 : 2, 16);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(r.channels[0].rx_freq_mhz), std::stoull(digits, nullptr, 16)) << typed;
    }
    PersonalityRecord r;
    std::string problem;
    // This is -2^53, up to which every integer has an exact double. The far larger -2^63 is among
    // the refused values of the test above.
    EXPECT_TRUE(set_personality_field(r, "channel.1.rx_freq_mhz", "-9007199254740992", problem)) << problem;
    EXPECT_EQ(r.channels[0].rx_freq_mhz, -9007199254740992.0);
}

// JSON has no number for an infinity or a NaN, so these are expected as strings, and the NaN with
// a sign and payload as its bit pattern.
TEST(PersonalityToml, JsonWritesInfinitiesAndNaNsAsTheTextFormDoes) {
    PersonalityRecord r;
    r.tone_tables[0][0] = std::numeric_limits<double>::infinity();
    r.tone_tables[0][1] = -std::numeric_limits<double>::infinity();
    r.tone_tables[0][2] = std::numeric_limits<double>::quiet_NaN();
    r.tone_tables[0][3] = std::bit_cast<double>(std::uint64_t{0xFFF8000000000001});
    const std::string json = personality_json(r);
    for (const char* written : {"\"tone_a_hz\" : \"inf\"", "\"tone_b_hz\" : \"-inf\"", "\"tone_c_hz\" : \"nan\"",
                                "\"tone_d_hz\" : \"0xFFF8000000000001\""})
        EXPECT_NE(json.find(written), std::string::npos) << written << " in " << json;
}

TEST(PersonalityToml, JsonHoldsTheSameFields) {
    const std::string json = personality_json(unit7_record());
    EXPECT_NE(json.find("\"channel\" : {"), std::string::npos) << json;
    EXPECT_NE(json.find("\"rx_freq_mhz\" : "), std::string::npos);
    // Only the first digits are matched, because the full value is 182 digits long. The searches
    // here also depend on the writer's spaces around the colon.
    EXPECT_NE(json.find("\"reserved_781\" : \"0000"), std::string::npos);
}

}  // namespace
