/*
 * Judges a write by the byte count, the flush and the stream's error flag together, since buffered
 * text may fail only when flushed.
 */
#include "tool/standard_output.h"

#include <cerrno>
#include <cstring>

#include "tool/tool_message.h"

bool write_standard_output(const char* tool, const std::string& text, std::FILE* out, std::FILE* err) {
    // Cleared so that an older error is not reported as this one's reason.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fflush(out) == 0 && written && !std::ferror(out)) return true;
    const int error_number = errno ? errno : EIO;
    if (error_number != EPIPE) say_problem(err, tool, "standard output", std::strerror(error_number));
    return false;
}
