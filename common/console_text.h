// What of the text waiting for a console may be written now: whole lines
// while more is coming, else everything but a character that has not yet
// come whole. Plain text work, so that it is tested on every host.
#pragma once

#include <cstddef>
#include <string>

// How many bytes at the front of pending to write now. more_waiting: more
// bytes have already arrived behind them.
inline std::size_t console_text_ready(const std::string& pending, bool more_waiting) {
    if (more_waiting) {
        const std::size_t line_end = pending.rfind('\n');
        return line_end == std::string::npos ? 0 : line_end + 1;
    }
    // A UTF-8 sequence cut at the end waits for its last bytes.
    for (std::size_t back = 1; back <= 3 && back <= pending.size(); ++back) {
        const auto byte = static_cast<unsigned char>(pending[pending.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? pending.size() - back : pending.size();
    }
    return pending.size();
}
