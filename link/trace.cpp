#include "link/trace.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/file_io.h"
#include "common/timestamp.h"
#include "link/port.h"

void start_trace(Link& link, const std::string& personality_path) {
    if (link.trace_started) return;
    link.trace_started = true;
    const char* path = std::getenv("RADIO_TRACE");
    if (!path || !*path) return;
    const FileIdentity trace_identity = identity_of(path);
    if (trace_identity != FileIdentity{} && trace_identity == identity_of(personality_path)) {
        std::fprintf(stderr, "radio trace %s: is the personality file (the run goes on without a trace)\n", path);
        return;
    }
    link.trace = std::fopen(path, "a");
    if (!link.trace) std::fprintf(stderr, "radio trace %s: %s (the run goes on without it)\n", path, std::strerror(errno));
}

void end_trace(Link& link) {
    if (link.trace) std::fclose(link.trace);
    link.trace = nullptr;
}

void trace_event(Link& link, const char* format, ...) {
    if (!link.trace) return;
    std::fprintf(link.trace, "%s link %8.2f s  ", local_timestamp().c_str(), link_clock_cs(link) / 100.0);
    va_list args;
    va_start(args, format);
    std::vfprintf(link.trace, format, args);
    va_end(args);
    std::fputc('\n', link.trace);
    std::fflush(link.trace);
}

void trace_byte(Link& link, const char* direction, std::uint8_t byte) {
    if (!link.trace) return;
    if (byte >= 0x21 && byte <= 0x7E)
        trace_event(link, "%-8s 0x%02X '%c'", direction, byte, byte);
    else
        trace_event(link, "%-8s 0x%02X", direction, byte);
}
