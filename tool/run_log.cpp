#include "tool/run_log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/exit_status.h"
#include "common/locked_append.h"
#include "common/sha256.h"
#include "common/timestamp.h"
#include "common/utf8_path.h"
#include "link/serial_port_list.h"
#include "tool/station.h"
#include "tool/tool_message.h"

namespace {

// Whether the text is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_utf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // 80 to C1 and F5 upward cannot start a character; they give length 0.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                           : lead >= 0xF0 && lead <= 0xF4   ? 4
                                                                            : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask keeps the lead byte's share of the code: for E2 82 AC it is 0F, leaving 2, and
        // the loop then builds 20AC.
        unsigned long code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        // Indexed by length; E0 80 80 decodes to 0, below 800, and is refused as overlong.
        const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string json_text(const std::string& text) {
    // An empty field becomes a bare null, not an empty string.
    if (text.empty()) return "null";
    const bool utf8 = is_utf8(text);
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7F || (byte > 0x7F && !utf8)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

const char* logged_operation_name(LoggedOperation operation) {
    switch (operation) {
    case LoggedOperation::program: return "program";
    case LoggedOperation::read: return "read";
    case LoggedOperation::compare: return "compare";
    case LoggedOperation::identify: return "identify";
    case LoggedOperation::none: break;
    }
    return "";
}

std::string run_log_line(const RunLogEntry& entry) {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.3f", entry.duration_s);
    return "{\"time\":" + json_text(entry.time) + ",\"tool\":" + json_text(entry.tool) +
           ",\"operation\":" + json_text(logged_operation_name(entry.operation)) +
           ",\"version\":" + json_text(entry.version) + ",\"device\":" + json_text(entry.device) +
           ",\"device_by_id\":" + json_text(entry.device_by_id) + ",\"simulated\":" + (entry.simulated ? "true" : "false") +
           ",\"radio_type\":" + json_text(entry.radio_type) +
           ",\"software_version\":" + json_text(entry.software_version) + ",\"file\":" + json_text(entry.file) +
           ",\"file_sha256\":" + json_text(entry.file_sha256) + ",\"image_sha256\":" + json_text(entry.image_sha256) +
           ",\"outcome\":" + json_text(entry.outcome) + ",\"status\":" + std::to_string(entry.status) +
           ",\"duration_s\":" + duration +
           ",\"series_radio\":" + (entry.series_radio ? std::to_string(*entry.series_radio) : "null") + "}\n";
}

std::string digest_of(const std::vector<std::uint8_t>& bytes) { return sha256_hex(bytes.data(), bytes.size()); }

void begin_log_entry(Station& station) {
    RunLog& log = station.log;
    RunLogEntry next;  // a series' radios all come from (or go to) the same file, by the same operation
    next.operation = log.entry.operation;
    next.file = log.entry.file;
    next.file_sha256 = log.entry.file_sha256;
    log.entry = next;
    log.entry.time = iso8601_local_time();
    log.entry_started = std::chrono::steady_clock::now();
    log.entry_logged = false;
    station.link.identified = false;
    station.link.write_blocks_sent = 0;  // the last radio's blocks are not this one's
}

void set_log_file(Station& station, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    const std::filesystem::path absolute = name.empty() ? "" : std::filesystem::absolute(path_of_utf8(name), error);
    // When the absolute path cannot be formed, the name stays as given.
    station.log.entry.file = error ? name : utf8_of_path(absolute);
    station.log.entry.file_sha256 = bytes.empty() ? "" : digest_of(bytes);
}

void write_log_entry(Station& station, const std::string& outcome_line, int status) {
    RunLog& log = station.log;
    // Counted before the early return, so write_run_log_entry knows of the entry even with no log
    // to write.
    ++log.entries_logged;
    log.entry_logged = true;
    if (log.path.empty() || log.failed) return;
    RunLogEntry& entry = log.entry;
    entry.tool = station.tool;
    entry.version = RADIO_SUITE_VERSION;
    entry.device = station_device(station);
    entry.device_by_id = station.simulated ? "" : stable_serial_name(entry.device);
    entry.simulated = station.simulated;
    if (station.link.identified) {
        // Two hexadecimal digits and the NUL; a byte of 12 reads 0C. Without an identification
        // both fields stay empty and are logged as null.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", station.link.identification[0]);
        entry.radio_type = digits;
        std::snprintf(digits, sizeof digits, "%02X", station.link.identification[1]);
        entry.software_version = digits;
    }
    entry.outcome = outcome_line;
    entry.status = status;
    entry.duration_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - log.entry_started).count();
    FileError error;
    if (!append_line_locked(log.path, run_log_line(entry), log.make_folders, &error)) {
        // Later entries return early from here on, so the warning is given once.
        log.failed = true;
        say_warning(station.err, station.tool,
                    "the log " + log.path + " cannot be written (" + error.text + "); the run goes on without it");
    }
}

void write_log_entry(Station& station, const Outcome& outcome) {
    write_log_entry(station, outcome.line, exit_code(outcome.status));
}

void write_run_log_entry(Station& station, const Outcome& outcome) {
    // A run that logged its radios one by one gets no further entry for the whole.
    if (station.log.entries_logged == 0) write_log_entry(station, outcome);
}
