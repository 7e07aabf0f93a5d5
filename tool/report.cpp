#include "tool/report.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "common/band_plan.h"
#include "tool/squelch_cell.h"

namespace {

// Formats twice: the first pass writes nothing and gives the length, the second fills the string.
// The first pass uses up args, so the second needs the copy in again. A format error gives a
// negative length and leaves out as it was.
__attribute__((format(printf, 2, 3))) void append(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        const std::size_t start = out.size();
        // One character more than the text, because vsnprintf also writes a NUL; the last resize
        // drops it. For "Yes" the string grows by 4, then shrinks by 1.
        out.resize(start + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format, again);
        out.resize(start + static_cast<std::size_t>(length));
    }
    va_end(again);
}

// A number with that many decimals; a NaN or an infinity reads "nan", "-nan",
// "inf" or "-inf" on every host, its sign kept (some C libraries drop the
// sign of a NaN).
std::string decimal(double value, int decimals) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::string text;  // as long as the value needs: 1e300 has 301 digits before the point
    append(text, "%.*f", decimals, value);
    return text;
}

// A fixed text field up to its NUL, or to its end when it holds none.
template <std::size_t N>
std::string text_of(const std::array<char, N>& field) {
    std::size_t length = 0;
    while (length < N && field[length] != '\0') ++length;
    return std::string(field.data(), length);
}

const char* yes_no(unsigned flag) { return flag ? "Yes" : "No"; }

// Any nonzero format byte is the alternate format, as the encoder reads it.
bool is_alternate_format(std::uint8_t format) { return format != 0; }

void print_header(std::string& out, const PersonalityRecord& r, const std::string& file_name) {
    append(out, "Personality: %s", file_name.c_str());
    append(out, "      %s", band_name(r.band).c_str());
    // Without a date the software version is left out too, and two bare breaks stand in for the
    // line.
    if (r.last_programmed[0] != '\0') {
        append(out, "\n");
        append(out, "\nLast programmed:     %s", text_of(r.last_programmed).c_str());
        append(out, "     Radio Software Version: %s", text_of(r.software_version).c_str());
    } else {
        append(out, "\n");
        append(out, "\n");
    }
    append(out, "\n");
}

void print_radio_text(std::string& out, const PersonalityRecord& r) {
    append(out, "\nRadio Text");
    for (const auto& line : r.radio_text)
        if (line[0] != '\0') append(out, "\n   %s", text_of(line).c_str());
    append(out, "\n");
}

void print_radio_options(std::string& out, const PersonalityRecord& r) {
    append(out, "\nRadio Options");
    append(out, "\n");
    // The timer counts steps of 15 seconds: 8 prints as 120 sec, and 0 means off.
    if (r.carrier_control_timer != 0)
        append(out, "\n   Carrier Control Timer    :   %d sec", r.carrier_control_timer * 15);
    else
        append(out, "\n   Carrier Control Timer    :   Disabled");
    append(out, "\n   Audio Alert Beep         :   %s", yes_no(r.audio_alert_beep));
    append(out, "\n   Standard Reference Osc.  :   %s", yes_no(r.standard_ref_osc));
    append(out, "\n   Standard Prescaler       :   %s", yes_no(r.standard_prescaler));
    append(out, "\n");
}

void print_tone_tables(std::string& out, const PersonalityRecord& r) {
    const auto& t1 = r.tone_tables[0];
    const auto& t2 = r.tone_tables[1];
    const bool alt1 = is_alternate_format(r.tone_table_format[0]);
    const bool alt2 = is_alternate_format(r.tone_table_format[1]);
    append(out, "\n \nType-47 Tone Table                ");
    append(out, "\n");
    append(out, "\n                Table 1          Table 2");
    append(out, "\n");
    // The row asks for QX, so a nonzero format byte, the alternate one, prints No.
    append(out, "\n   QX Format      %3s              %3s", alt1 ? "No" : "Yes", alt2 ? "No" : "Yes");
    append(out, "\n");
    append(out, "\n   Tones A     %7s          %7s", decimal(t1[0], 1).c_str(), decimal(t2[0], 1).c_str());
    append(out, "\n   Tones B     %7s          %7s", decimal(t1[1], 1).c_str(), decimal(t2[1], 1).c_str());
    append(out, "\n   Tones C     %7s          %7s", decimal(t1[2], 1).c_str(), decimal(t2[2], 1).c_str());
    // Only a table with format byte 0 has its D tone shown. When just the second has one, spaces
    // fill the first column so that the value stays under Table 2.
    if (!alt1 && !alt2)
        append(out, "\n   Tones D     %7s          %7s", decimal(t1[3], 1).c_str(), decimal(t2[3], 1).c_str());
    else if (!alt1)
        append(out, "\n   Tones D     %7s", decimal(t1[3], 1).c_str());
    else if (!alt2)
        append(out, "\n   Tones D                      %7s", decimal(t2[3], 1).c_str());
    else
        append(out, "\n   Tones D");
}

void print_channel_table(std::string& out, const PersonalityRecord& r) {
    append(out, "\n");
    append(out, "\n \nChannel Data");
    append(out, "\n");
    append(out, "\n       Tx         Rx      Tx     Rx     Chan Options      Type-47 Decode");
    append(out, "\nCh  Frequency  Frequency  S.Q.   S.Q.   Ste T-A Bsy   Tbl Ind  Grp  Spr  Qck");
    print_channel_row(out, r, 1);
    print_channel_row(out, r, 2);
}

}  // namespace

std::string band_name(std::uint16_t band) {
    // The code is an index into the plan, so it is checked first; past the end, the number itself
    // is printed.
    if (band >= BAND_COUNT) return "Unknown band " + std::to_string(band);
    const Band& b = BAND_PLAN[band];
    return std::string(band_class_name(b.band_class)) + " " + std::to_string(b.low_mhz) + " - " + std::to_string(b.high_mhz);
}

void print_channel_row(std::string& out, const PersonalityRecord& r, int channel_number) {
    // Channel 1 is entry 0, so the number must be at least 1 and within the record's channels.
    const ChannelEntry& c = r.channels[static_cast<std::size_t>(channel_number - 1)];
    // Any decode_table but 0 means table 2, here and in the printed Tbl cell, so the format looked
    // up is that of the table shown.
    const bool alternate = is_alternate_format(r.tone_table_format[c.decode_table == 0 ? 0 : 1]);
    const std::string tx_cell = format_squelch_cell(c.tx_squelch_type, c.tx_squelch_value);
    const std::string rx_cell = format_squelch_cell(c.rx_squelch_type, c.rx_squelch_value);
    // Squelch cells are cut to five characters to hold the columns. Spr and Qck exclude each
    // other: the alternate format blanks Spr, the other one blanks Qck.
    append(out, "\n%2d  %-9s  %-9s  %-5.5s  %-5.5s  %-3s %-3s %-3s    %-3s%-3s  %-3s  %-3s  %-3s",
           channel_number, decimal(c.tx_freq_mhz, 5).c_str(), decimal(c.rx_freq_mhz, 5).c_str(), tx_cell.c_str(),
           rx_cell.c_str(), yes_no(c.ste),
           yes_no(c.talk_around), yes_no(c.bsy), c.decode_table == 0 ? "1" : "2", yes_no(c.decode_ind),
           yes_no(c.decode_grp), alternate ? " " : yes_no(c.decode_spr), alternate ? yes_no(c.decode_qck) : " ");
}

void print_report(std::string& out, const PersonalityRecord& record, const std::string& file_name) {
    print_header(out, record, file_name);
    print_radio_text(out, record);
    print_radio_options(out, record);
    print_tone_tables(out, record);
    print_channel_table(out, record);
    append(out, "\n\n\n  * * * End of Data * * *\f");
}

void print_invalid_personality(std::string& out, const std::string& file_name) {
    append(out, "\n***  Invalid Personality  *** %s", file_name.c_str());
    append(out, "\n***  File is not a correct Personality  *** %s", file_name.c_str());
}
