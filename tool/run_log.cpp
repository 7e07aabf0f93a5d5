#include "tool/run_log.h"

#include <cstdio>
#include <cstdlib>

#include "common/sha256.h"

namespace {

// Whether the text is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_utf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                           : lead >= 0xF0 && lead <= 0xF4   ? 4
                                                                            : 0;
        if (length == 0 || i + length > text.size()) return false;
        unsigned long code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string json_text(const std::string& text) {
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

std::string run_log_line(const RunLogEntry& entry) {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.3f", entry.duration_s);
    return "{\"time\":" + json_text(entry.time) + ",\"tool\":" + json_text(entry.tool) +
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
