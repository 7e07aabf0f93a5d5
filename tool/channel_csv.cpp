#include "tool/channel_csv.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "common/band_plan.h"
#include "rules/digital_codes.h"
#include "tool/csv_table.h"

namespace {

const char* const COLUMNS[] = {"Location", "Name",      "Frequency",    "Duplex",     "Offset",    "Tone",
                               "rToneFreq", "cToneFreq", "DtcsCode",     "DtcsPolarity", "RxDtcsCode", "CrossMode",
                               "Mode",     "TStep",     "Skip",         "Power",      "Comment"};

constexpr std::uint64_t HZ_PER_MHZ = 1000000;
// Past this a frequency cell is no frequency of any radio: it cannot overflow.
constexpr std::uint64_t LARGEST_CELL_UNITS = std::uint64_t{1} << 52;
constexpr unsigned SQUELCH_VALUE_MASK = 0x0FFF;  // the 12 bits the radio keeps
constexpr unsigned HIGHEST_TONE_TENTHS = SQUELCH_VALUE_MASK;
// What the cloning tools write in the cells a row's squelch does not use.
const char* const UNUSED_TONE = "88.5";
const char* const UNUSED_CODE = "023";
const char* const UNUSED_CROSS_MODE = "Tone->Tone";
const char* const MODE = "FM";

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string mhz_text(std::uint64_t hz) {
    char text[48];
    std::snprintf(text, sizeof text, "%llu.%06llu", static_cast<unsigned long long>(hz / HZ_PER_MHZ),
                  static_cast<unsigned long long>(hz % HZ_PER_MHZ));
    return text;
}

// A decimal without sign or exponent, in units of 10^-places: "155.025" with
// 6 places is 155025000. Digits past the places must be zeros.
bool parse_decimal(std::string_view text, unsigned places, std::uint64_t& units) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    if (whole.empty() && fraction.empty()) return false;
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || !digits(fraction)) return false;
    units = 0;
    for (const char c : whole) {
        units = units * 10 + static_cast<unsigned>(c - '0');
        if (units > LARGEST_CELL_UNITS) return false;
    }
    for (unsigned k = 0; k < places; ++k) {
        units = units * 10 + (k < fraction.size() ? static_cast<unsigned>(fraction[k] - '0') : 0u);
        if (units > LARGEST_CELL_UNITS) return false;
    }
    return fraction.size() <= places ||
           std::all_of(fraction.begin() + places, fraction.end(), [](char c) { return c == '0'; });
}

// ---- export

struct CsvSquelch {
    enum class Kind { none, tone, code } kind = Kind::none;
    std::string value;  // "88.5", "023"
    char polarity = 'N';
};

const char* kind_name(CsvSquelch::Kind kind) {
    switch (kind) {
        case CsvSquelch::Kind::tone: return "Tone";
        case CsvSquelch::Kind::code: return "DTCS";
        case CsvSquelch::Kind::none: break;
    }
    return "";
}

bool csv_squelch(std::uint16_t type, std::uint16_t value_word, const std::string& what, CsvSquelch& squelch,
                 std::string& problem) {
    const unsigned value = value_word & SQUELCH_VALUE_MASK;
    char text[16];
    switch (type) {
        case SQUELCH_NONE:
            squelch = {};
            return true;
        case SQUELCH_TONE:
            std::snprintf(text, sizeof text, "%u.%u", value / 10, value % 10);
            squelch = {CsvSquelch::Kind::tone, text, 'N'};
            return true;
        case SQUELCH_DIGITAL:
        case SQUELCH_DIGITAL_INVERTED:
            if (const DigitalCodeRow* row = find_digital_code(value)) {
                std::snprintf(text, sizeof text, "%03u", static_cast<unsigned>(row->code));
                squelch = {CsvSquelch::Kind::code, text, type == SQUELCH_DIGITAL ? 'N' : 'R'};
                return true;
            }
            problem = what + " squelch: " + std::to_string(value) + " is no digital code number of the radio";
            return false;
        default:
            problem = what + " squelch type " + std::to_string(type) + " is none of the radio's (0 to 3)";
            return false;
    }
}

struct ToneCells {
    std::string tone, r_tone = UNUSED_TONE, c_tone = UNUSED_TONE, code = UNUSED_CODE, polarity, rx_code = UNUSED_CODE,
                      cross_mode = UNUSED_CROSS_MODE;
};

// The simplest of the cloning tools' modes that says both directions.
ToneCells tone_cells(const CsvSquelch& tx, const CsvSquelch& rx) {
    using Kind = CsvSquelch::Kind;
    ToneCells cells;
    cells.polarity = {tx.polarity, rx.polarity};
    if (tx.kind == Kind::none && rx.kind == Kind::none) return cells;
    if (tx.kind == Kind::tone && rx.kind == Kind::none) {
        cells.tone = "Tone";
        cells.r_tone = tx.value;
    } else if (tx.kind == Kind::tone && rx.kind == Kind::tone && tx.value == rx.value) {
        cells.tone = "TSQL";
        cells.r_tone = cells.c_tone = tx.value;
    } else if (tx.kind == Kind::code && rx.kind == Kind::code && tx.value == rx.value) {
        cells.tone = "DTCS";
        cells.code = cells.rx_code = tx.value;
    } else {
        cells.tone = "Cross";
        cells.cross_mode = std::string(kind_name(tx.kind)) + "->" + kind_name(rx.kind);
        if (tx.kind == Kind::tone) cells.r_tone = tx.value;
        if (tx.kind == Kind::code) cells.code = tx.value;
        if (rx.kind == Kind::tone) cells.c_tone = rx.value;
        if (rx.kind == Kind::code) cells.rx_code = rx.value;
    }
    return cells;
}

bool hz_of_mhz(double mhz, const std::string& what, std::uint64_t& hz, std::string& problem) {
    if (std::isfinite(mhz) && mhz >= 0.0 && mhz * 1e6 < static_cast<double>(LARGEST_CELL_UNITS)) {
        hz = static_cast<std::uint64_t>(std::llround(mhz * 1e6));
        return true;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%g", mhz);
    problem = what + " " + text + " MHz is no frequency a CSV row can hold";
    return false;
}

bool channel_row(const PersonalityRecord& record, std::size_t index, std::string& line, std::string& problem) {
    const ChannelEntry& c = record.channels[index];
    const std::string channel = "channel " + std::to_string(index + 1);
    std::uint64_t rx = 0, tx = 0;
    CsvSquelch tx_squelch, rx_squelch;
    if (!hz_of_mhz(c.rx_freq_mhz, channel + " receive frequency", rx, problem) ||
        !hz_of_mhz(c.tx_freq_mhz, channel + " transmit frequency", tx, problem) ||
        !csv_squelch(c.tx_squelch_type, c.tx_squelch_value, channel + " transmit", tx_squelch, problem) ||
        !csv_squelch(c.rx_squelch_type, c.rx_squelch_value, channel + " receive", rx_squelch, problem))
        return false;
    std::string duplex, offset = mhz_text(0);
    if (tx == 0) {
        duplex = "off";
    } else if (rx == 0) {
        duplex = "split";
        offset = mhz_text(tx);
    } else if (tx != rx) {
        duplex = tx > rx ? "+" : "-";
        offset = mhz_text(tx > rx ? tx - rx : rx - tx);
    }
    char step[16];
    std::snprintf(step, sizeof step, "%.2f", channel_step_hz(record.band, c.rx_step_5khz) / 1000.0);
    const ToneCells t = tone_cells(tx_squelch, rx_squelch);
    const std::string cells[] = {std::to_string(index + 1), "", mhz_text(rx), duplex, offset, t.tone, t.r_tone,
                                 t.c_tone, t.code, t.polarity, t.rx_code, t.cross_mode, MODE, step, "", "", ""};
    line.clear();
    for (const std::string& cell : cells) line += (line.empty() ? "" : ",") + csv_cell(cell);
    line += "\r\n";
    return true;
}

// ---- import

class Columns {
public:
    bool read(const CsvTable& table, const std::string& source, std::string& problem) {
        for (std::size_t i = 0; i < table.header.size(); ++i) {
            const std::string name = lower(table.header[i]);
            const bool known = std::any_of(std::begin(COLUMNS), std::end(COLUMNS),
                                           [&](const char* column) { return lower(column) == name; });
            if (known && !index_.emplace(name, i).second) {
                problem = source + ":" + std::to_string(table.header_line) + ": the column " + table.header[i] +
                          " is there twice";
                return false;
            }
        }
        return true;
    }
    bool has(const char* column) const { return index_.contains(lower(column)); }
    const std::string* cell(const CsvRow& row, const char* column) const {
        const auto found = index_.find(lower(column));
        return found == index_.end() ? nullptr : &row.cells[found->second];
    }

private:
    std::map<std::string, std::size_t> index_;
};

// The first row of that three-digit code (023 is 23).
const DigitalCodeRow* row_of_code(std::uint64_t code) {
    for (const DigitalCodeRow& row : digital_code_table)
        if (row.code == code) return &row;
    return nullptr;
}

struct Squelch {
    std::uint16_t type = SQUELCH_NONE;
    std::uint16_t value = 0;
};

// One chosen row into one channel; every refusal names the row and the column.
class RowReader {
public:
    RowReader(const std::string& source, const CsvRow& row, unsigned location, const Columns& columns,
              std::string& problem)
        : source_(source), row_(row), location_(location), columns_(columns), problem_(problem) {}

    bool into(std::uint16_t band, ChannelEntry& channel) {
        if (const std::string* mode = columns_.cell(row_, "Mode"); mode && !mode->empty() && lower(*mode) != "fm")
            return refuse("Mode", quoted(*mode) + " is no mode of the radio: it has FM only");
        if (columns_.has("Frequency") && !read_frequencies(band, channel)) return false;
        return !columns_.has("Tone") || read_squelch(channel);
    }

private:
    bool refuse(const char* column, const std::string& why) {
        problem_ = source_ + ":" + std::to_string(row_.line) + ": Location " + std::to_string(location_) + ", " + column +
                   ": " + why;
        return false;
    }
    static std::string quoted(const std::string& cell) { return "\"" + cell + "\""; }

    // The cell of a column the row's other cells ask for.
    bool needed(const char* column, const char* asked_by, std::string& cell) {
        const std::string* found = columns_.cell(row_, column);
        if (!found) return refuse(column, std::string("no such column, and ") + asked_by + " needs it");
        cell = *found;
        return true;
    }

    bool frequency(const char* column, const std::string& cell, std::uint64_t& hz) {
        if (parse_decimal(cell, 6, hz)) return true;
        return refuse(column, quoted(cell) + " is not a frequency in MHz, such as 155.025");
    }

    // In the band, on its raster; a VHF channel's step flag kept when the
    // frequency is on its step, else set to the step it is on.
    bool on_band(const char* column, const char* what, std::uint64_t hz, std::uint16_t band, std::uint16_t& step_5khz) {
        if (hz == 0) return true;
        const Band& b = BAND_PLAN[band];
        const std::string said = std::string(what) + " " + mhz_text(hz) + " MHz";
        if (hz < b.low_mhz * HZ_PER_MHZ || hz > b.high_mhz * HZ_PER_MHZ)
            return refuse(column, said + " is outside band " + std::to_string(band) + " (" + std::to_string(b.low_mhz) +
                                      " to " + std::to_string(b.high_mhz) + " MHz)");
        const auto on_step = [&](std::uint16_t flag) {
            return hz % static_cast<std::uint64_t>(channel_step_hz(band, flag)) == 0;
        };
        if (on_step(step_5khz)) return true;
        if (b.band_class == BandClass::vhf && on_step(step_5khz == 0 ? 1 : 0)) {
            step_5khz = step_5khz == 0 ? 1 : 0;
            return true;
        }
        const std::string steps = b.band_class == BandClass::vhf
                                      ? step_khz_text(b.flagged_step_hz) + " and " + step_khz_text(b.step_hz) + " kHz steps"
                                      : step_khz_text(b.step_hz) + " kHz step";
        return refuse(column, said + " is off the " + steps + " of band " + std::to_string(band));
    }

    bool read_frequencies(std::uint16_t band, ChannelEntry& channel) {
        std::uint64_t rx = 0, offset = 0;
        if (!frequency("Frequency", *columns_.cell(row_, "Frequency"), rx)) return false;
        const std::string* duplex_cell = columns_.cell(row_, "Duplex");
        const std::string duplex = duplex_cell ? lower(*duplex_cell) : "";
        std::uint64_t tx = rx;
        if (duplex == "off") {
            tx = 0;
        } else if (duplex == "+" || duplex == "-" || duplex == "split") {
            std::string cell;
            if (!needed("Offset", "its Duplex", cell) || !frequency("Offset", cell, offset)) return false;
            if (duplex == "split")
                tx = offset;
            else if (duplex == "+")
                tx = rx + offset;
            else if (offset >= rx)
                return refuse("Offset", mhz_text(offset) + " MHz below " + mhz_text(rx) + " MHz is no frequency");
            else
                tx = rx - offset;
        } else if (!duplex.empty()) {
            return refuse("Duplex", quoted(*duplex_cell) + " is none of \"\", \"+\", \"-\", \"split\" and \"off\"");
        }
        if (tx != 0 && rx == 0)
            return refuse("Frequency", "a transmit frequency needs a receive frequency, and this row has none");
        const char* tx_column = tx == rx ? "Frequency" : "Offset";
        if (!on_band("Frequency", "receive frequency", rx, band, channel.rx_step_5khz) ||
            !on_band(tx_column, "transmit frequency", tx, band, channel.tx_step_5khz))
            return false;
        channel.rx_freq_mhz = static_cast<double>(rx) / static_cast<double>(HZ_PER_MHZ);
        channel.tx_freq_mhz = static_cast<double>(tx) / static_cast<double>(HZ_PER_MHZ);
        return true;
    }

    bool tone(const char* column, const char* asked_by, Squelch& squelch) {
        std::string cell;
        if (!needed(column, asked_by, cell)) return false;
        std::uint64_t tenths = 0;
        if (!parse_decimal(cell, 1, tenths)) return refuse(column, quoted(cell) + " is not a tone in Hz, such as 88.5");
        if (tenths == 0 || tenths > HIGHEST_TONE_TENTHS)
            return refuse(column, cell + " Hz is no tone the radio times (0.1 to 409.5 Hz, in tenths)");
        squelch = {SQUELCH_TONE, static_cast<std::uint16_t>(tenths)};
        return true;
    }

    bool code(const char* column, const char* asked_by, char polarity, Squelch& squelch) {
        std::string cell;
        if (!needed(column, asked_by, cell)) return false;
        std::uint64_t number = 0;
        const DigitalCodeRow* row = nullptr;
        if (cell.size() <= 3 && cell.find('.') == std::string::npos && parse_decimal(cell, 0, number))
            row = row_of_code(number);
        if (row == nullptr)
            return refuse(column, quoted(cell) + " is no digital code of the radio (three digits, such as 023)");
        squelch = {polarity == 'N' ? std::uint16_t{SQUELCH_DIGITAL} : std::uint16_t{SQUELCH_DIGITAL_INVERTED},
                   row->radio_number};
        return true;
    }

    bool polarity(const char* asked_by, std::string& letters) {
        if (!needed("DtcsPolarity", asked_by, letters)) return false;
        for (char& c : letters) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (letters.size() == 2 && (letters[0] == 'N' || letters[0] == 'R') && (letters[1] == 'N' || letters[1] == 'R'))
            return true;
        return refuse("DtcsPolarity", quoted(letters) + " is none of NN, NR, RN and RR (transmit, then receive)");
    }

    bool read_squelch(ChannelEntry& channel) {
        const std::string& mode_cell = *columns_.cell(row_, "Tone");
        const std::string mode = lower(mode_cell);
        Squelch tx, rx;
        std::string letters = "NN";
        std::string tx_kind, rx_kind;
        if (mode == "tone") {
            tx_kind = "tone";
        } else if (mode == "tsql") {
            if (!tone("cToneFreq", "Tone TSQL", tx)) return false;
            rx = tx;
        } else if (mode == "dtcs") {
            if (!polarity("Tone DTCS", letters) || !code("DtcsCode", "Tone DTCS", letters[0], tx) ||
                !code("DtcsCode", "Tone DTCS", letters[1], rx))
                return false;
        } else if (mode == "cross") {
            std::string cross;
            if (!needed("CrossMode", "Tone Cross", cross)) return false;
            const std::size_t arrow = cross.find("->");
            const auto kind = [](const std::string& side) {
                const std::string l = lower(side);
                return l == "tone" || l == "dtcs" || l.empty() ? l : std::string("?");
            };
            tx_kind = arrow == std::string::npos ? "?" : kind(cross.substr(0, arrow));
            rx_kind = arrow == std::string::npos ? "?" : kind(cross.substr(arrow + 2));
            if (tx_kind == "?" || rx_kind == "?")
                return refuse("CrossMode", quoted(cross) + " is no pair of squelch codes the radio has "
                                                           "(transmit->receive of Tone, DTCS or nothing, as Tone->DTCS)");
        } else if (!mode.empty()) {
            return refuse("Tone", quoted(mode_cell) + " is none of \"\", \"Tone\", \"TSQL\", \"DTCS\" and \"Cross\"");
        }
        if ((tx_kind == "dtcs" || rx_kind == "dtcs") && !polarity("its CrossMode", letters)) return false;
        if (tx_kind == "tone" && !tone("rToneFreq", mode == "tone" ? "Tone Tone" : "its CrossMode", tx)) return false;
        if (tx_kind == "dtcs" && !code("DtcsCode", "its CrossMode", letters[0], tx)) return false;
        if (rx_kind == "tone" && !tone("cToneFreq", "its CrossMode", rx)) return false;
        if (rx_kind == "dtcs" && !code("RxDtcsCode", "its CrossMode", letters[1], rx)) return false;
        channel.tx_squelch_type = tx.type;
        channel.tx_squelch_value = tx.value;
        channel.rx_squelch_type = rx.type;
        channel.rx_squelch_value = rx.value;
        return true;
    }

    const std::string& source_;
    const CsvRow& row_;
    unsigned location_;
    const Columns& columns_;
    std::string& problem_;
};

// The row whose Location is that, or the row at that place without the column.
const CsvRow* row_at(const CsvTable& table, const Columns& columns, unsigned location, const std::string& source,
                     std::string& problem) {
    const CsvRow* found = nullptr;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const CsvRow& row = table.rows[i];
        std::uint64_t at = i + 1;
        if (const std::string* cell = columns.cell(row, "Location"); cell && !parse_decimal(*cell, 0, at)) continue;
        if (at != location) continue;
        if (found) {
            problem = source + ":" + std::to_string(row.line) + ": a second row with Location " +
                      std::to_string(location) + " (the first at line " + std::to_string(found->line) + ")";
            return nullptr;
        }
        found = &row;
    }
    if (!found) problem = source + ": no row has Location " + std::to_string(location);
    return found;
}

}  // namespace

bool channels_csv(const PersonalityRecord& record, std::string& csv, std::string& problem) {
    std::string text;
    for (const char* column : COLUMNS) text += (text.empty() ? "" : ",") + std::string(column);
    text += "\r\n";
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) {
        std::string line;
        if (!channel_row(record, i, line, problem)) return false;
        text += line;
    }
    csv = text;
    return true;
}

bool parse_channel_rows(std::string_view text, ChannelRows& rows) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) return false;
    ChannelRows read;
    const std::string_view sides[] = {text.substr(0, comma), text.substr(comma + 1)};
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) {
        std::uint64_t location = 0;
        if (sides[i].empty())
            read.location[i].reset();
        else if (sides[i].size() <= 9 && sides[i].find('.') == std::string_view::npos &&
                 parse_decimal(sides[i], 0, location))
            read.location[i] = static_cast<unsigned>(location);
        else
            return false;
    }
    if (!read.location[0] && !read.location[1]) return false;
    rows = read;
    return true;
}

bool read_channels_csv(std::string_view text, const std::string& source, const ChannelRows& rows,
                       PersonalityRecord& record, std::string& problem) {
    CsvTable table;
    if (!read_csv_table(text, table, problem)) {
        problem = source + ":" + problem;
        return false;
    }
    Columns columns;
    if (!columns.read(table, source, problem)) return false;
    if (record.band >= BAND_COUNT) {
        problem = source + ": the personality's band " + std::to_string(record.band) +
                  " is no band of the radio, so no channel can be checked against it";
        return false;
    }
    PersonalityRecord read = record;
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) {
        if (!rows.location[i]) continue;
        const CsvRow* row = row_at(table, columns, *rows.location[i], source, problem);
        if (!row || !RowReader(source, *row, *rows.location[i], columns, problem).into(read.band, read.channels[i]))
            return false;
    }
    record = read;
    return true;
}
