/*
 * Checks that a record turns into the exact bytes of its file and back. The in-memory tests
 * compare single offsets and whole round trips of pseudo-random bytes; the file tests write a file
 * into a temporary directory, load it and compare what the record serializes to. Comparisons are
 * made on bytes, so a field that is lost or moved shows up without each one being named.
 */
#include "common/personality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "common/byte_order.h"
#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

namespace {

// The fixed seed makes a failure repeatable; each byte is the low eight bits of one generator
// output.
std::vector<std::uint8_t> random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

TEST(PersonalityRecord, FieldsSitAtTheirFileOffsets) {
    PersonalityRecord r;
    r.option_bit5 = 0x0102;
    r.audio_alert_beep = 0x0304;
    r.standard_ref_osc = 0x0506;
    r.standard_prescaler = 0x0708;
    r.carrier_control_timer = 0x09;
    r.tone_table_format = {0x0A, 0x0B};
    r.band = 0x0C0D;
    // Channels start at 14 and take 92 bytes each, so channel 1 starts at 14 + 92 = 106.
    r.channels[1].tx_freq_mhz = 155.0125;
    r.channels[1].rx_squelch_value = 0x1234;
    r.channels[1].decode_qck = 0xBEEF;
    r.channels[0].rx_squelch_type = 3;
    // The tone tables follow four channels, at 14 + 4 * 92 = 382; entry [1][3] is the eighth
    // double, at 382 + 7 * 8 = 438.
    r.tone_tables[1][3] = 1200.5;
    std::strcpy(r.last_programmed.data(), "07/04/91");
    std::strcpy(r.software_version.data(), "12");
    std::strcpy(r.radio_text[6].data(), "LAST");
    const PersonalityBytes b = serialize_personality(r);
    EXPECT_EQ(get_u16_le(&b[0]), 0x0102);
    EXPECT_EQ(get_u16_le(&b[2]), 0x0304);
    EXPECT_EQ(get_u16_le(&b[4]), 0x0506);
    EXPECT_EQ(get_u16_le(&b[6]), 0x0708);
    EXPECT_EQ(b[8], 0x09);
    EXPECT_EQ(b[10], 0x0A);
    EXPECT_EQ(b[11], 0x0B);
    EXPECT_EQ(get_u16_le(&b[12]), 0x0C0D);
    EXPECT_EQ(get_f64_le(&b[106]), 155.0125);
    EXPECT_EQ(get_u16_le(&b[106 + 62]), 0x1234);
    EXPECT_EQ(get_u16_le(&b[106 + 90]), 0xBEEF);
    EXPECT_EQ(get_u16_le(&b[14 + 72]), 3);
    EXPECT_EQ(get_f64_le(&b[438]), 1200.5);
    // Nine bytes: the eight characters and the NUL that ends them.
    EXPECT_EQ(std::memcmp(&b[446], "07/04/91", 9), 0);
    EXPECT_EQ(std::memcmp(&b[461], "12", 3), 0);
    EXPECT_EQ(std::memcmp(&b[736], "LAST", 5), 0);
}

TEST(PersonalityRecord, ArbitraryBytesSurviveParseAndSerialize) {
    for (unsigned seed = 1; seed <= 50; ++seed) {
        const auto raw = random_bytes(PERSONALITY_FILE_SIZE, seed);
        PersonalityBytes bytes{};
        std::memcpy(bytes.data(), raw.data(), bytes.size());
        // Signalling and quiet NaNs with payloads in a tone and a frequency.
        put_u64_le(&bytes[382], 0x7FF0000000000001ull);
        put_u64_le(&bytes[14], 0xFFF8DEADBEEF0001ull);
        // Compared as bytes because a NaN never equals itself, and a changed payload or quiet bit
        // would otherwise go unseen.
        EXPECT_EQ(serialize_personality(parse_personality(bytes)), bytes) << "seed " << seed;
    }
}

TEST(PersonalityFile, LoadAndSaveReproduceTheFileByteForByte) {
    TempDir dir;
    const auto raw = random_bytes(PERSONALITY_FILE_SIZE, 7);
    write_bytes(dir.file("a.per"), raw);
    PersonalityRecord r;
    ASSERT_TRUE(load_personality_file(dir.file("a.per"), r));
    ASSERT_EQ(save_personality_file(dir.file("b.per"), r), 1);
    EXPECT_EQ(read_bytes(dir.file("b.per")), raw);
}

TEST(PersonalityFile, ShortFilesAreZeroFilledAndLongFilesCut) {
    TempDir dir;
    // The file fills offsets 0 to 870, so 871 is the first byte the load must zero.
    std::vector<std::uint8_t> shorter(871, 0xFF);
    write_bytes(dir.file("short.per"), shorter);
    PersonalityRecord r;
    ASSERT_TRUE(load_personality_file(dir.file("short.per"), r));
    EXPECT_EQ(serialize_personality(r)[870], 0xFF);
    EXPECT_EQ(serialize_personality(r)[871], 0x00);

    auto longer = random_bytes(900, 3);
    write_bytes(dir.file("long.per"), longer);
    // The record still holds the short file's 0xFF bytes, which this load must replace.
    ASSERT_TRUE(load_personality_file(dir.file("long.per"), r));
    const PersonalityBytes b = serialize_personality(r);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), longer.begin()));
}

TEST(PersonalityFile, MissingFileLeavesTheRecordZeroAndSaysWhy) {
    TempDir dir;
    PersonalityRecord r;
    // Set to nonzero so that the zero record below proves the failed load cleared it.
    r.band = 3;
    std::string reason;
    EXPECT_FALSE(load_personality_file(dir.file("none.per"), r, PersonalityAccess::read, &reason));
    EXPECT_EQ(serialize_personality(r), PersonalityBytes{});
    EXPECT_EQ(reason, "No such file or directory");
}

}  // namespace
