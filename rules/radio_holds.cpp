#include "rules/radio_holds.h"

#include <cmath>
#include <cstdio>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/synth.h"
#include "common/band_plan.h"
#include "common/personality_fields.h"
#include "rules/channel_rules.h"

namespace {

// The first count that no longer fits: 1023 is accepted, 1024 is refused.
constexpr std::uint32_t MAIN_DIVIDER_LIMIT = 1u << 10;  // M has 10 bits in the word
// This is 1 kHz. With a 5 kHz step, 155.0125 MHz reads back as 155.01, which is 2.5 kHz away and
// so refused.
constexpr double FREQUENCY_TOLERANCE_MHZ = 0.001;
// A share of the tone asked for, not a fixed distance: 200 Hz may read back 2 Hz off, 1000 Hz may
// read back 10 Hz off.
constexpr double TONE_RELATIVE_TOLERANCE = 0.01;

// Nine significant digits without trailing zeros: 460.0 becomes "460", 155.0125 stays as it is.
// The text goes into messages that the tests compare literally.
std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The talk-around words read back: the decoder reads no talk-around word, so
// they go out as the transmit words of a copy.
PersonalityRecord talk_around_read_back(PersonalityRecord record) {
    for (ChannelEntry& c : record.channels) {
        c.tx_freq_mhz = c.talk_around_tx_freq_mhz;
        c.tx_step_5khz = c.talk_around_tx_step_5khz;
    }
    return radio_read_back(record);
}

// Lets one check serve three frequencies: key ends the field name, label goes into the message,
// and kind selects how the synthesizer word is computed.
struct FrequencyField {
    const char* key;
    const char* label;
    SynthKind kind;
};

void check_frequency(std::vector<UnheldValue>& found, const PersonalityRecord& r, std::size_t index,
                     const FrequencyField& field, double mhz, std::uint16_t step_5khz, double held_mhz) {
    if (mhz == 0.0) return;
    const std::string channel = std::to_string(index + 1);
    const std::string what = "Channel " + channel + " " + field.label + " " + number(mhz) + " MHz";
    const std::string band = std::to_string(r.band);
    std::string problem, fix;
    if (!(std::isfinite(mhz) && mhz > 0.0))
        problem = what + " is no frequency.";
    else if (encode_synth_word(mhz, field.kind, step_5khz, r).m >= MAIN_DIVIDER_LIMIT)
        problem = what + " is outside band " + band + ".";
    else if (!(std::fabs(held_mhz - mhz) <= FREQUENCY_TOLERANCE_MHZ)) {
        const std::string step = step_khz_text(channel_step_hz(r.band, step_5khz));
        problem = what + " is off the " + step + " kHz step of band " + band + ".";
        fix = real_text(held_mhz);
    }
    if (!problem.empty())
        found.push_back({"channel." + channel + "." + field.key, problem,
                         "The radio would hold " + number(held_mhz) + " MHz.", fix});
}

// Type and value must both come back exactly. Type 2 with value 6277 (0x1885) comes back with
// value 2181 (0x0885), so it is reported.
void check_squelch(std::vector<UnheldValue>& found, std::size_t index, const char* direction, const char* label,
                   std::uint16_t type, std::uint16_t value, std::uint16_t held_type, std::uint16_t held_value) {
    if (type == held_type && value == held_value) return;
    const std::string channel = std::to_string(index + 1);
    // Chooses which of the two fields to blame: a type above SQUELCH_DIGITAL_INVERTED is itself at
    // fault, otherwise the value is. Type 4 names tx_squelch_type, while type 2 with 6277 names
    // rx_squelch_value.
    const std::string key = std::string(direction) + (type > SQUELCH_DIGITAL_INVERTED ? "_squelch_type" : "_squelch_value");
    const std::string problem = "Channel " + channel + " " + label + " squelch type " + std::to_string(type) +
                                " with value " + std::to_string(value) + " is not one the radio holds.";
    found.push_back({"channel." + channel + "." + key, problem,
                     "The radio would hold type " + std::to_string(held_type) + " with value " +
                         std::to_string(held_value) + "."});
}

// Zero means no tone and passes. A tone C of 200 Hz reads back as 363.636474 Hz, about 164 Hz off
// where 2 Hz is allowed, so it is refused.
void check_tone(std::vector<UnheldValue>& found, std::size_t table, std::size_t tone, double hz, double held_hz) {
    if (hz == 0.0) return;
    // Lower case for the field name, upper case for the message: index 2 gives "tone_c_hz" and
    // "tone C".
    const char letter = static_cast<char>('a' + tone);
    const std::string what = "Tone table " + std::to_string(table + 1) + " tone " +
                             static_cast<char>('A' + tone) + " " + number(hz) + " Hz";
    std::string problem;
    if (!(std::isfinite(hz) && hz > 0.0))
        problem = what + " is no tone.";
    else if (held_hz == 0.0 || !(std::fabs(held_hz - hz) <= hz * TONE_RELATIVE_TOLERANCE))
        problem = what + " is not one the radio can time.";
    if (problem.empty()) return;
    found.push_back({"tone_table." + std::to_string(table + 1) + ".tone_" + letter + "_hz", problem,
                     held_hz == 0.0 ? "The radio would hold no tone." : "The radio would hold " + number(held_hz) + " Hz."});
}

}  // namespace

PersonalityRecord radio_read_back(PersonalityRecord record) {
    RadioImage image{};
    encode_radio_image(record, image);
    PersonalityRecord back;
    decode_radio_image(image, back);
    return back;
}

std::vector<UnheldValue> values_radio_would_not_hold(const PersonalityRecord& r) {
    std::vector<UnheldValue> found;
    if (r.band >= BAND_COUNT)
        found.push_back({"band", "Band " + std::to_string(r.band) + " is not a band of the radio.",
                         "The radio has bands 0 to " + std::to_string(BAND_COUNT - 1) + "."});
    const PersonalityRecord back = radio_read_back(r);
    const PersonalityRecord talk_around_back = talk_around_read_back(r);
    const FrequencyField RX{"rx_freq_mhz", "RX frequency", SynthKind::receive};
    const FrequencyField TX{"tx_freq_mhz", "TX frequency", SynthKind::transmit};
    const FrequencyField TALK_AROUND{"talk_around_tx_freq_mhz", "talk-around TX frequency", SynthKind::talk_around};
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) {
        const ChannelEntry& c = r.channels[i];
        const ChannelEntry& b = back.channels[i];
        const std::size_t said = found.size();
        check_frequency(found, r, i, RX, c.rx_freq_mhz, c.rx_step_5khz, b.rx_freq_mhz);
        check_frequency(found, r, i, TX, c.tx_freq_mhz, c.tx_step_5khz, b.tx_freq_mhz);
        // The talk-around word carries one of the two: looked at once they pass.
        if (found.size() == said)
            check_frequency(found, r, i, TALK_AROUND, c.talk_around_tx_freq_mhz, c.talk_around_tx_step_5khz,
                            talk_around_back.channels[i].tx_freq_mhz);
        check_squelch(found, i, "rx", "RX", c.rx_squelch_type, c.rx_squelch_value, b.rx_squelch_type, b.rx_squelch_value);
        check_squelch(found, i, "tx", "TX", c.tx_squelch_type, c.tx_squelch_value, b.tx_squelch_type, b.tx_squelch_value);
    }
    for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t) {
        // In the alternate format tone D is tone B's copy.
        const std::size_t tones = r.tone_table_format[t] ? TONES_PER_TABLE - 1 : TONES_PER_TABLE;
        for (std::size_t k = 0; k < tones; ++k) check_tone(found, t, k, r.tone_tables[t][k], back.tone_tables[t][k]);
    }
    return found;
}

// Changes the record even when it is accepted, through the channel rules. The refusal is written
// only when the result is true; otherwise it keeps what the caller had in it.
bool record_refused(PersonalityRecord& record, RecordRefusal& refusal) {
    // A null pointer means that the rules are met. A broken rule returns at once, and the values
    // are not compared.
    if (const char* rule = apply_channel_rules(record)) {
        refusal = {rule, "", rule};
        return true;
    }
    const std::vector<UnheldValue> unheld = values_radio_would_not_hold(record);
    if (unheld.empty()) return false;
    // Later problems are dropped. The reason joins the parts, as in "band: Band 5 is not a band of
    // the radio. The radio has bands 0 to 4."
    const UnheldValue& first = unheld.front();
    refusal = {first.problem, first.held, first.field + ": " + first.problem + " " + first.held};
    return true;
}
