/*
 * Writes the line's events to a file or standard error, with link.trace as the switch: while it is
 * null, the trace calls do nothing. start_trace chooses the target, trace_byte formats a byte and
 * passes it to trace_event, and end_trace closes the file.
 */
#include "link/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/file_io.h"
#include "common/timestamp.h"
#include "link/port.h"

namespace {

// A new trace file of this user's own in $TMPDIR (or /tmp).
std::FILE* make_trace_file(std::string& path) {
    FileError error;
    std::FILE* file = create_temporary_file("radio-trace-", ".txt", path, &error);
    if (!file) {
        std::fprintf(stderr, "radio trace %s: %s (the run goes on without it)\n", path.c_str(), error.text.c_str());
        // The path was needed for the message; cleared, it does not name a trace that was never
        // made.
        path.clear();
    }
    return file;
}

}  // namespace

void start_trace(Link& link, const std::string& personality_path, TraceTarget target) {
    if (link.trace_started) return;
    // Set before anything can fail, so a failure is reported once. end_trace leaves it set, so a
    // link's trace cannot be started again.
    link.trace_started = true;
    if (target == TraceTarget::standard_error) {
        link.trace = stderr;
        return;
    }
    const char* path = std::getenv("RADIO_TRACE");
    if (!path || !*path) {
        if (target == TraceTarget::file) link.trace = make_trace_file(link.trace_path);
        return;
    }
    // Also a personality file still to be made: the trace must not make it first.
    if (names_same_file(path, personality_path)) {
        std::fprintf(stderr, "radio trace %s: is the personality file (the run goes on without a trace)\n", path);
        return;
    }
    FileError error;
    link.trace = open_file_to_append(path, &error);
    if (!link.trace) {
        std::fprintf(stderr, "radio trace %s: %s (the run goes on without it)\n", path, error.text.c_str());
        return;
    }
    link.trace_path = path;
}

void end_trace(Link& link) {
    // Standard error belongs to the whole process and has to stay open.
    if (link.trace && link.trace != stderr) std::fclose(link.trace);
    link.trace = nullptr;
}

void trace_event(Link& link, const char* format, ...) {
    if (!link.trace) return;
    // The link clock counts hundredths of a second: 1234 prints as 12.34 s.
    std::fprintf(link.trace, "%s link %8.2f s  ", local_timestamp().c_str(), link_clock_cs(link) / 100.0);
    va_list args;
    va_start(args, format);
    std::vfprintf(link.trace, format, args);
    va_end(args);
    std::fputc('\n', link.trace);
    // Flushed line by line, so what was traced is not left in the buffer if the run ends abruptly.
    std::fflush(link.trace);
}

void trace_byte(Link& link, const char* direction, std::uint8_t byte) {
    if (!link.trace) return;
    // Printable ASCII except the space: 0x47 also shows 'G', while 0x20 and 0x0D show the number
    // alone.
    if (byte >= 0x21 && byte <= 0x7E)
        trace_event(link, "%-8s 0x%02X '%c'", direction, byte, byte);
    else
        trace_event(link, "%-8s 0x%02X", direction, byte);
}
