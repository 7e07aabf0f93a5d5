#include "rules/personality_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/band_plan.h"
#include "common/personality_fields.h"
#include "common/tone_timer.h"
#include "rules/channel_rules.h"
#include "rules/digital_codes.h"
#include "rules/radio_holds.h"

namespace {

std::string number(double value) {
    char text[40];
    // Six significant digits: 151.25625 is shown as 151.256. No double needs more than the 40
    // bytes in this form.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// A frequency as typed: every digit it has.
std::string typed_mhz(double mhz) {
    std::string text = real_text(mhz);
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

class Checker {
public:
    explicit Checker(std::vector<FieldProblem>& found) : found_(found) {}
    void say(const std::string& name, const std::string& problem, const std::string& fix = "") {
        // A field radioprog refuses is said once, with what the radio would hold.
        const bool refused = std::any_of(found_.begin(), found_.end(), [&](const FieldProblem& p) {
            return p.name == name && p.problem.starts_with(REFUSED);
        });
        if (!refused) found_.push_back({name, problem, fix});
    }
    static constexpr const char* REFUSED = "radioprog refuses it: ";
    void flag(const std::string& name, std::uint16_t value) {
        if (value > 1) say(name, std::to_string(value) + " is no flag (0 or 1)");
    }
    void at_most(const std::string& name, unsigned value, unsigned largest, const char* what) {
        if (value > largest) say(name, std::to_string(value) + " is no " + what + " (0 to " + std::to_string(largest) + ")");
    }

private:
    std::vector<FieldProblem>& found_;
};

// A frequency the synthesizer counts exactly: inside the band, on its raster;
// off it, what the radio would hold instead (held_mhz, as a read gives it).
void check_frequency(Checker& c, const std::string& name, double mhz, std::uint16_t band, std::uint16_t step_5khz,
                     double held_mhz) {
    if (mhz == 0.0 || band >= BAND_COUNT) return;
    const Band& limits = BAND_PLAN[band];
    if (!(mhz >= limits.low_mhz && mhz <= limits.high_mhz)) {
        c.say(name, typed_mhz(mhz) + " MHz is outside band " + std::to_string(band) + " (" + number(limits.low_mhz) +
                        " to " + number(limits.high_mhz) + " MHz)");
        return;
    }
    const double step_hz = channel_step_hz(band, step_5khz);
    const double steps = mhz * 1e6 / step_hz;
    const bool flag_chooses = limits.flagged_step_hz != limits.step_hz;
    if (std::fabs(steps - std::round(steps)) <= 1e-6) return;
    char held[40];
    std::snprintf(held, sizeof held, "%.5f", held_mhz);
    c.say(name,
          typed_mhz(mhz) + " MHz is off the " + step_khz_text(step_hz) + " kHz raster" +
              (flag_chooses ? " (the step flag chooses " + step_khz_text(limits.flagged_step_hz) + " or " +
                                  step_khz_text(limits.step_hz) + " kHz)"
                            : "") +
              ". The radio would hold " + held + " MHz.",
          real_text(held_mhz));
}

// A digital code the radio has in its table, and a tone whose timing byte
// passes 255 (common/tone_timer.h): the radio's firmware
// may not use them the way the encoder assumes, so these are warnings.
void check_digital_code(Checker& c, const std::string& prefix, std::uint16_t type, std::uint16_t value) {
    if (type != SQUELCH_DIGITAL && type != SQUELCH_DIGITAL_INVERTED) return;
    if (find_digital_code(value) == nullptr) c.say(prefix + "_value", std::to_string(value) + " is no digital code number of the radio");
}

void check_tone_timing(Checker& c, const std::string& name, double hz, bool is_tone_b) {
    if (!(hz > 0.0) || !std::isfinite(hz)) return;
    if ((is_tone_b && TONE_B_TIMING_PER_HZ * hz - 1.0 >= 256.0) || TONE_TIMING_PER_HZ * hz - 1.0 >= 256.0)
        c.say(name, number(hz) + " Hz wraps a timing byte of the radio (from " +
                        number(is_tone_b ? TONE_B_TIMING_WRAPS_HZ : TONE_TIMING_WRAPS_HZ) +
                        " Hz): " + TONE_WRAP_OUTCOME);
}

template <std::size_t N>
void check_text(Checker& c, const std::string& name, const std::array<char, N>& text) {
    // The search is bounded by the array's size, so text without an end is found without reading
    // past it.
    if (std::memchr(text.data(), '\0', N) == nullptr) c.say(name, "fills all " + std::to_string(N) + " bytes: no NUL ends it");
}

void check_channel(Checker& c, const PersonalityRecord& r, const PersonalityRecord& held, std::size_t index) {
    const ChannelEntry& ch = r.channels[index];
    const std::string g = "channel." + std::to_string(index + 1);
    check_frequency(c, g + ".tx_freq_mhz", ch.tx_freq_mhz, r.band, ch.tx_step_5khz, held.channels[index].tx_freq_mhz);
    check_frequency(c, g + ".rx_freq_mhz", ch.rx_freq_mhz, r.band, ch.rx_step_5khz, held.channels[index].rx_freq_mhz);
    if (is_vhf_band(r.band)) {
        c.flag(g + ".tx_step_5khz", ch.tx_step_5khz);
        c.flag(g + ".rx_step_5khz", ch.rx_step_5khz);
    }
    check_digital_code(c, g + ".tx_squelch", ch.tx_squelch_type, ch.tx_squelch_value);
    check_digital_code(c, g + ".rx_squelch", ch.rx_squelch_type, ch.rx_squelch_value);
    const std::pair<const char*, std::uint16_t> flags[] = {
        {"ste", ch.ste}, {"bsy", ch.bsy}, {"talk_around", ch.talk_around},
        {"decode_ind", ch.decode_ind}, {"decode_grp", ch.decode_grp}, {"decode_spr", ch.decode_spr},
        {"decode_qck", ch.decode_qck},
    };
    for (const auto& [key, value] : flags) c.flag(g + "." + key, value);
    if (const char* refusal = frequency_pair_refusal(ch)) c.say(g, Checker::REFUSED + std::string(refusal));
    if (const char* refusal = talk_around_refusal(ch)) c.say(g, Checker::REFUSED + std::string(refusal));
}

}  // namespace

std::vector<FieldProblem> check_personality(const PersonalityRecord& r) {
    std::vector<FieldProblem> found;
    Checker c(found);
    // What radioprog refuses first, on the record as radioprog would write it.
    PersonalityRecord as_written = r;
    apply_channel_rules(as_written);
    for (const UnheldValue& u : values_radio_would_not_hold(as_written))
        c.say(u.field, Checker::REFUSED + u.problem + " " + u.held, u.fix);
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
        for (std::size_t k = 0; k < tones; ++k)
            check_tone_timing(c, g + ".tone_" + static_cast<char>('a' + k) + "_hz", r.tone_tables[t][k], k == 1);
    }
    const PersonalityRecord held = radio_read_back(as_written);
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) check_channel(c, r, held, i);
    return found;
}

bool is_refusal(const FieldProblem& problem) { return problem.problem.starts_with(Checker::REFUSED); }

std::string refusal_reason(const FieldProblem& refusal) {
    return is_refusal(refusal) ? refusal.problem.substr(std::strlen(Checker::REFUSED)) : refusal.problem;
}
