/*
 * Walks a personality record once and collects a named problem for each value that breaks a range,
 * a raster, a timing limit or a channel rule. check_personality owns the list and hands the
 * helpers a Checker, which appends to it, so problems come out in the order of the calls. Nothing
 * is changed or thrown, and a problem in one field does not stop the look at the next. Where one
 * fault would make a second test meaningless, the helper returns early.
 */
#include "persedit/personality_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "persprint/squelch_cell.h"
#include "radioprog/channel_rules.h"

namespace {

struct BandLimits {
    double low_mhz;
    double high_mhz;
};
// Indexed by band number. Both ends count as inside, so 470 MHz fits band 3 and band 4 alike.
const BandLimits BANDS[BAND_COUNT] = {{136, 153}, {150, 174}, {403, 440}, {440, 470}, {470, 512}};

// The tone timer: ticks of 1.46484375 µs, six steps a period; a tone at or
// below 436 Hz is a low tone, counted from 192.
constexpr double TONE_TICK_S = 1.46484375e-06;
constexpr double LOW_TONE_HZ = 436.0;
constexpr long LOW_TONE_OFFSET = 192;
constexpr std::uint16_t SQUELCH_VALUE_MASK = 0x0FFF;

// Six significant digits, so 470.0125 prints as 470.012. This is for messages only; the checks use
// the unrounded value.
std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

class Checker {
public:
    // The list is held by reference, so it has to outlive the Checker.
    explicit Checker(std::vector<FieldProblem>& found) : found_(found) {}
    void say(const std::string& name, const std::string& problem) { found_.push_back({name, problem}); }
    void flag(const std::string& name, std::uint16_t value) {
        if (value > 1) say(name, std::to_string(value) + " is no flag (0 or 1)");
    }
    void at_most(const std::string& name, unsigned value, unsigned largest, const char* what) {
        if (value > largest) say(name, std::to_string(value) + " is no " + what + " (0 to " + std::to_string(largest) + ")");
    }

private:
    std::vector<FieldProblem>& found_;
};

// A frequency the synthesizer counts exactly: inside the band, on its raster.
void check_frequency(Checker& c, const std::string& name, double mhz, std::uint16_t band, std::uint16_t step_5khz) {
    // A frequency of 0 is left to the channel rules. A band past the table would index outside
    // BANDS, and check_personality has already reported it.
    if (mhz == 0.0 || band >= BAND_COUNT) return;
    const BandLimits& limits = BANDS[band];
    // Negating the inside test catches a NaN too, for which both comparisons are false.
    if (!(mhz >= limits.low_mhz && mhz <= limits.high_mhz)) {
        c.say(name, number(mhz) + " MHz is outside band " + std::to_string(band) + " (" + number(limits.low_mhz) +
                        " to " + number(limits.high_mhz) + " MHz)");
        return;
    }
    const double step_hz = is_vhf_band(band) ? (step_5khz ? 5000.0 : 6250.0) : 12500.0;
    const double steps = mhz * 1e6 / step_hz;
    // 460.006 MHz is 36800.48 steps of 12.5 kHz and is reported. The tolerance, a millionth of a
    // step, lets through the rounding error of decimal fractions held in a double.
    if (std::fabs(steps - std::round(steps)) > 1e-6)
        c.say(name, number(mhz) + " MHz is off the " + number(step_hz / 1000) + " kHz raster" +
                        (is_vhf_band(band) ? " (the step flag chooses 5 or 6.25 kHz)" : ""));
}

void check_squelch(Checker& c, const std::string& prefix, std::uint16_t type, std::uint16_t value) {
    c.at_most(prefix + "_type", type, SQUELCH_DIGITAL_INVERTED, "squelch type");
    // Returns after this problem, so that a value too wide is not reported again as an unknown
    // digital code.
    if (value > SQUELCH_VALUE_MASK) {
        c.say(prefix + "_value", std::to_string(value) + " is wider than 12 bits (0 to 4095)");
        return;
    }
    if (type == SQUELCH_DIGITAL || type == SQUELCH_DIGITAL_INVERTED) {
        const bool known = std::any_of(digital_code_table.begin(), digital_code_table.end(),
                                       [&](const DigitalCodeRow& row) { return row.radio_number == value; });
        if (!known) c.say(prefix + "_value", std::to_string(value) + " is no digital code number of the radio");
    }
    if (type == SQUELCH_TONE && value == 0) c.say(prefix + "_value", "a tone squelch of 0 Hz");
}

// A tone the encoder times without wrapping a byte: the reload count of a
// tone above 436 Hz fits below 255, that of a low tone 192 to 446; tone B
// also sets a timing byte that passes 255 from 1606.25 Hz.
void check_tone(Checker& c, const std::string& name, double hz, bool is_tone_b) {
    if (!(hz > 0.0)) return;
    // Comes to about 113777.8 / hz, cut to a whole number below. 440 Hz gives 258, more than 254,
    // while 436 Hz gives 260, which less 192 is 68 and fits. Hence the gap between 436 and about
    // 446.2 Hz.
    const double ticks = 1.0 / (hz * 6.0) / TONE_TICK_S;
    const long n = std::isfinite(ticks) ? static_cast<long>(ticks) : 0;
    const bool fits = hz > LOW_TONE_HZ ? n <= 254 : (n >= LOW_TONE_OFFSET && n - LOW_TONE_OFFSET <= 254);
    if (!fits || !std::isfinite(hz) || (is_tone_b && 0.16 * hz - 1.0 >= 256.0) || 0.012 * hz - 1.0 >= 256.0)
        c.say(name, number(hz) + " Hz cannot be timed by the radio (254.5 to 436 and 446.2 to " +
                        (is_tone_b ? "1606" : "21400") + " Hz)");
}

template <std::size_t N>
void check_text(Checker& c, const std::string& name, const std::array<char, N>& text) {
    // The search is bounded by N because a full array has no NUL at which a string function would
    // stop.
    if (std::memchr(text.data(), '\0', N) == nullptr) c.say(name, "fills all " + std::to_string(N) + " bytes: no NUL ends it");
}

void check_channel(Checker& c, const PersonalityRecord& r, std::size_t index) {
    const ChannelEntry& ch = r.channels[index];
    const std::string g = "channel." + std::to_string(index + 1);
    check_frequency(c, g + ".tx_freq_mhz", ch.tx_freq_mhz, r.band, ch.tx_step_5khz);
    check_frequency(c, g + ".rx_freq_mhz", ch.rx_freq_mhz, r.band, ch.rx_step_5khz);
    // Outside VHF check_frequency does not use the step flags, so their values are not judged
    // there.
    if (is_vhf_band(r.band)) {
        c.flag(g + ".tx_step_5khz", ch.tx_step_5khz);
        c.flag(g + ".rx_step_5khz", ch.rx_step_5khz);
    }
    check_squelch(c, g + ".tx_squelch", ch.tx_squelch_type, ch.tx_squelch_value);
    check_squelch(c, g + ".rx_squelch", ch.rx_squelch_type, ch.rx_squelch_value);
    const std::pair<const char*, std::uint16_t> flags[] = {
        {"ste", ch.ste}, {"bsy", ch.bsy}, {"talk_around", ch.talk_around},
        {"decode_ind", ch.decode_ind}, {"decode_grp", ch.decode_grp}, {"decode_spr", ch.decode_spr},
        {"decode_qck", ch.decode_qck},
    };
    for (const auto& [key, value] : flags) c.flag(g + "." + key, value);
    // These rules weigh several fields against each other, so the problem carries the channel's
    // name and not a field's. A null result means no refusal.
    if (const char* refusal = frequency_pair_refusal(ch)) c.say(g, std::string("radioprog refuses it: ") + refusal);
    if (const char* refusal = talk_around_refusal(ch)) c.say(g, std::string("radioprog refuses it: ") + refusal);
}

}  // namespace

std::vector<FieldProblem> check_personality(const PersonalityRecord& r) {
    std::vector<FieldProblem> found;
    Checker c(found);
    c.at_most("band", r.band, BAND_COUNT - 1, "band");
    check_text(c, "last_programmed", r.last_programmed);
    check_text(c, "software_version", r.software_version);
    for (std::size_t line = 0; line < RADIO_TEXT_LINES; ++line)
        check_text(c, "radio_text.line_" + std::to_string(line + 1), r.radio_text[line]);
    c.flag("options.audio_alert_beep", r.audio_alert_beep);
    c.flag("options.standard_ref_osc", r.standard_ref_osc);
    c.flag("options.standard_prescaler", r.standard_prescaler);
    c.at_most("options.carrier_control_timer", r.carrier_control_timer, 15, "timer value");
    for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t) {
        const std::string g = "tone_table." + std::to_string(t + 1);
        c.flag(g + ".tone_table_format", r.tone_table_format[t]);
        // In the alternate format tone D has no meaning: radioprog copies tone B over it.
        const std::size_t tones = r.tone_table_format[t] ? TONES_PER_TABLE - 1 : TONES_PER_TABLE;
        // k == 1 is tone B, which has the lower upper limit.
        for (std::size_t k = 0; k < tones; ++k)
            check_tone(c, g + ".tone_" + static_cast<char>('a' + k) + "_hz", r.tone_tables[t][k], k == 1);
    }
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) check_channel(c, r, i);
    return found;
}
