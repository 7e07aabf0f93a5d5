/*
 * Builds the example personality records in code and pairs each with its file name and a
 * description. The builders start from a default record and set only what differs, except the
 * alternate hardware one, which starts from unit7_record(): a change there reaches two examples.
 * The examples test compares the serialized records with the shipped files, so a changed value
 * here calls for writing those files again.
 */
#include "examples/example_records.h"

#include <cstring>

namespace {

// strncpy pads a short text with zeros but gets only N - 1 characters to write, so clearing the
// field is what makes its last byte zero. A longer text is cut to N - 1 characters.
template <std::size_t N>
void set_text(std::array<char, N>& field, const char* text) {
    field = {};
    std::strncpy(field.data(), text, N - 1);
}

PersonalityRecord uhf_record() {
    PersonalityRecord r;
    r.band = 3;
    r.standard_ref_osc = 1;
    r.standard_prescaler = 1;
    r.carrier_control_timer = 4;
    r.tone_table_format = {0, 0};
    r.tone_tables[0] = {1000.0, 1200.0, 1500.0, 2000.0};
    r.tone_tables[1] = {300.0, 436.0, 450.0, 0.0};
    set_text(r.software_version, "23");
    set_text(r.radio_text[0], "DISPATCH NET");
    set_text(r.radio_text[2], "SHOP 4, BENCH 2");
    // This channel transmits 5 MHz above the frequency it receives on, with a different code each
    // way.
    ChannelEntry& c1 = r.channels[0];
    c1.tx_freq_mhz = 465.0125;
    c1.rx_freq_mhz = 460.0125;
    c1.tx_squelch_type = SQUELCH_DIGITAL_INVERTED;
    c1.tx_squelch_value = 82;
    c1.rx_squelch_type = SQUELCH_DIGITAL;
    c1.rx_squelch_value = 149;
    c1.bsy = 1;
    c1.decode_grp = 1;
    c1.decode_spr = 1;
    ChannelEntry& c2 = r.channels[1];
    c2.tx_freq_mhz = 462.55;
    c2.rx_freq_mhz = 462.55;
    c2.tx_squelch_type = SQUELCH_TONE;
    c2.tx_squelch_value = 1318;
    c2.rx_squelch_type = SQUELCH_TONE;
    c2.rx_squelch_value = 1318;
    c2.ste = 1;
    c2.talk_around = 1;
    c2.decode_table = 1;
    return r;
}

PersonalityRecord alternate_hardware_record() {
    PersonalityRecord r = unit7_record();
    r.band = 0;
    r.standard_ref_osc = 0;
    r.standard_prescaler = 0;
    // Without this the date copied from unit 7 would remain.
    r.last_programmed = {};
    set_text(r.radio_text[0], "ALT. REF.OSC, MODIFIED PRESCALER");
    r.channels[0].tx_freq_mhz = 146.52;
    r.channels[0].rx_freq_mhz = 146.52;
    // 146.52 MHz is 29304 times 5 kHz, a whole number of these steps.
    r.channels[0].tx_step_5khz = 1;
    r.channels[0].rx_step_5khz = 1;
    r.channels[1].rx_freq_mhz = 140.635;
    r.channels[1].rx_step_5khz = 1;
    return r;
}

}  // namespace

PersonalityRecord unit7_record() {
    PersonalityRecord r;
    r.band = 1;
    r.audio_alert_beep = 1;
    r.standard_ref_osc = 1;
    r.standard_prescaler = 1;
    r.carrier_control_timer = 8;
    r.tone_table_format = {0, 1};
    r.tone_tables[0] = {1000.0, 1200.5, 288.5, 0.0};
    r.tone_tables[1] = {600.0, 700.0, 800.0, 0.0};
    set_text(r.last_programmed, "07/04/91");
    set_text(r.software_version, "12");
    set_text(r.radio_text[0], "NORTH SITE");
    ChannelEntry& c1 = r.channels[0];
    c1.tx_freq_mhz = 151.625;
    c1.rx_freq_mhz = 151.625;
    c1.tx_squelch_type = SQUELCH_TONE;
    c1.tx_squelch_value = 1000;
    c1.rx_squelch_type = SQUELCH_DIGITAL;
    c1.rx_squelch_value = 19;
    c1.ste = 1;
    c1.decode_ind = 1;
    // Only the receive side is set; the transmit frequency and squelch keep the record's defaults.
    ChannelEntry& c2 = r.channels[1];
    c2.rx_freq_mhz = 155.0;
    c2.rx_squelch_type = SQUELCH_TONE;
    c2.rx_squelch_value = 885;
    c2.talk_around = 1;
    c2.decode_table = 1;
    return r;
}

std::vector<ExampleRecord> example_records() {
    return {
        {"UNIT7.PER", "VHF radio, the report's worked example", unit7_record()},
        {"UHF460.PER", "UHF radio with digital codes, tones and talk-around", uhf_record()},
        {"ALTHW.PER", "VHF radio with alternate reference oscillator and prescaler", alternate_hardware_record()},
        {"EMPTY.PER", "all-zero personality", PersonalityRecord{}},
    };
}
