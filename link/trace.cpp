#include "link/trace.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/file_io.h"
#include "common/timestamp.h"
#include "link/port.h"

namespace {

std::FILE* trace_file = nullptr;
bool started = false;

}  // namespace

void start_trace(const std::string& personality_path) {
    if (started) return;
    started = true;
    const char* path = std::getenv("RADIO_TRACE");
    if (!path || !*path) return;
    const FileIdentity trace_identity = identity_of(path);
    if (trace_identity != FileIdentity{} && trace_identity == identity_of(personality_path)) {
        std::fprintf(stderr, "radio trace %s: is the personality file (the run goes on without a trace)\n", path);
        return;
    }
    trace_file = std::fopen(path, "a");
    if (!trace_file) std::fprintf(stderr, "radio trace %s: %s (the run goes on without it)\n", path, std::strerror(errno));
}

void trace_event(const char* format, ...) {
    if (!trace_file) return;
    std::fprintf(trace_file, "%s link %8.2f s  ", local_timestamp().c_str(), port_driver().clock_cs() / 100.0);
    va_list args;
    va_start(args, format);
    std::vfprintf(trace_file, format, args);
    va_end(args);
    std::fputc('\n', trace_file);
    std::fflush(trace_file);
}

void trace_byte(const char* direction, std::uint8_t byte) {
    if (!trace_file) return;
    if (byte >= 0x21 && byte <= 0x7E)
        trace_event("%-8s 0x%02X '%c'", direction, byte, byte);
    else
        trace_event("%-8s 0x%02X", direction, byte);
}
