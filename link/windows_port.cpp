#include "link/windows_port.h"

#include <algorithm>

#include "common/run_cleanup.h"
#include "common/signal_wait_windows.h"
#include "common/windows_text.h"
#include "link/com_port_names.h"
#include "link/protocol.h"
#include "link/receive_ring.h"

// What Wine 8 does differently on a COM port that is a Linux pseudo-terminal,
// and what this driver does so that it works there and on Windows alike:
// - a second CreateFileW of the same port succeeds (no share check on a
//   character device): the named mutex keeps a second tool off;
// - EscapeCommFunction and GetCommModemStatus fail (no modem lines): DTR and
//   RTS are raised through the DCB only;
// - WaitCommEvent ends at once, aborted, and a read with the "return at once"
//   time-outs waits anyway: input is waited for by a one-byte read that the
//   driver cancels at its own deadline, and collected as ClearCommError counts it;
// - a read that times out ends in ERROR_TIMEOUT instead of success with no bytes;
// - cbOutQue is always 0, as on a real port whose driver has sent everything:
//   the line's own clock covers the last character either way.

namespace {

// The speeds the COM port driver is asked for; a divisor of 115200 that gives
// none of them is refused, as Wine sets an unknown speed to 38400 without a word.
constexpr unsigned SPEEDS[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

unsigned baud_of_divisor(std::uint16_t divisor) {
    if (divisor == 0 || UART_CLOCK_BAUD % divisor != 0) return 0;
    const unsigned baud = UART_CLOCK_BAUD / divisor;
    return std::find(std::begin(SPEEDS), std::end(SPEEDS), baud) != std::end(SPEEDS) ? baud : 0;
}

void mark_gone(WindowsDevice& d, DWORD error) {
    if (d.gone) return;
    d.gone = true;
    d.gone_reason = windows_error_text(error);
}

// Waits for an overlapped operation until its event or the deadline (negative:
// none); cancels it at the deadline. True with the bytes moved when it ended
// well; false with the error otherwise (ERROR_OPERATION_ABORTED: cancelled here).
bool finish_overlapped(WindowsDevice& d, OVERLAPPED& o, std::int64_t until_ns, DWORD& moved, DWORD& error) {
    if (wait_for_handles(*d.cleanups, &o.hEvent, 1, until_ns) < 0) CancelIoEx(d.handle, &o);
    if (GetOverlappedResult(d.handle, &o, &moved, TRUE)) return true;
    error = GetLastError();
    // A read that reached the port's time-out has simply read nothing.
    if (error == ERROR_TIMEOUT) return true;
    return false;
}

// Starts a read of up to size bytes; true when it ended with them (or none).
bool read_bytes(WindowsDevice& d, std::uint8_t* buffer, DWORD size, std::int64_t until_ns, DWORD& got) {
    OVERLAPPED o{};
    o.hEvent = d.read_done;
    ResetEvent(o.hEvent);
    got = 0;
    DWORD error = 0;
    if (ReadFile(d.handle, buffer, size, &got, &o)) return true;
    error = GetLastError();
    if (error == ERROR_IO_PENDING && finish_overlapped(d, o, until_ns, got, error)) return true;
    if (error == ERROR_OPERATION_ABORTED) return true;  // our own deadline
    mark_gone(d, error);
    return false;
}

bool queue_sizes(WindowsDevice& d, COMSTAT& status) {
    DWORD errors = 0;
    if (ClearCommError(d.handle, &errors, &status)) return true;
    mark_gone(d, GetLastError());
    return false;
}

bool output_queue_empty(WindowsDevice& d) {
    COMSTAT status{};
    return !queue_sizes(d, status) || status.cbOutQue == 0;
}

// 8N1-style line control as the UART's register holds it: word length in
// bits 0-1, two stop bits in bit 2, parity in bits 3-4.
void describe_line(DCB& dcb, unsigned baud, std::uint8_t line_control) {
    dcb.BaudRate = baud;
    dcb.ByteSize = static_cast<BYTE>(5 + (line_control & 3));
    dcb.StopBits = (line_control & 0x04) ? TWOSTOPBITS : ONESTOPBIT;
    const unsigned parity = (line_control >> 3) & 3;
    dcb.Parity = parity == 1 ? ODDPARITY : parity == 3 ? EVENPARITY : NOPARITY;
    dcb.fParity = parity == 1 || parity == 3;
    dcb.fBinary = TRUE;
    // No flow control of any kind; DTR and RTS up for as long as the port is open.
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
}

bool apply_line(WindowsDevice& d, unsigned baud, std::uint8_t line_control) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(d.handle, &dcb)) {
        mark_gone(d, GetLastError());
        return false;
    }
    describe_line(dcb, baud, line_control);
    // A speed change waits until what was sent has left at the old speed.
    wait_line_quiet(*d.cleanups, d.line);
    if (!SetCommState(d.handle, &dcb)) {
        mark_gone(d, GetLastError());
        return false;
    }
    set_line_speed(d.line, baud);
    return true;
}

std::string describe_open_failure(const std::string& name, DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return name + ": no such device; Device Manager lists the COM ports under \"Ports (COM & LPT)\"";
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_ALREADY_EXISTS: return name + ": in use by another program";
        default: return name + ": " + windows_error_text(error);
    }
}

// Takes the port's name for this session's tools; false when another holds it.
bool claim_port(WindowsDevice& d) {
    d.claim = CreateMutexW(nullptr, FALSE, port_claim_name(d.name).c_str());
    if (d.claim && GetLastError() != ERROR_ALREADY_EXISTS) return true;
    if (d.claim) CloseHandle(d.claim);
    d.claim = nullptr;
    return false;
}

void release(WindowsDevice& d) {
    if (d.handle != INVALID_HANDLE_VALUE) CloseHandle(d.handle);
    if (d.claim) CloseHandle(d.claim);
    if (d.read_done) CloseHandle(d.read_done);
    if (d.write_done) CloseHandle(d.write_done);
    d.handle = INVALID_HANDLE_VALUE;
    d.claim = d.read_done = d.write_done = nullptr;
}

}  // namespace

std::string WindowsPorts::device_name(ComPort port) {
    const WindowsDevice& d = device_of(port);
    if (!d.name.empty()) return d.name;
    const std::string& chosen = chosen_names_[device_index(port)];
    return com_display_name(chosen.empty() ? configured_port_device(port) : chosen);
}

void WindowsPorts::choose_device(ComPort port, const std::string& name) {
    chosen_names_[device_index(port)] = name;
    device_of(port).name.clear();
}

bool WindowsPorts::open(ComPort port, std::string& problem) {
    WindowsDevice& d = device_of(port);
    d = WindowsDevice{};
    d.cleanups = &cleanups_;
    d.name = device_name(port);
    if (!claim_port(d)) {
        problem = describe_open_failure(d.name, ERROR_ALREADY_EXISTS);
        return false;
    }
    const std::wstring path = wide_of_utf8(com_device_path(d.name));
    d.handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                           nullptr);
    if (d.handle == INVALID_HANDLE_VALUE) {
        problem = describe_open_failure(d.name, GetLastError());
        release(d);
        return false;
    }
    d.saved.DCBlength = sizeof d.saved;
    if (!GetCommState(d.handle, &d.saved) || !GetCommTimeouts(d.handle, &d.saved_timeouts)) {
        problem = d.name + ": not a serial port";
        release(d);
        return false;
    }
    d.settings_saved = true;
    d.read_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    d.write_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Reads wait for their bytes, writes for the driver to take them; the
    // deadlines are the driver's own.
    COMMTIMEOUTS timeouts{};
    if (!d.read_done || !d.write_done || !SetCommTimeouts(d.handle, &timeouts) || !apply_line(d, 1200, 0x03)) {
        problem = describe_open_failure(d.name, GetLastError());
        if (d.settings_saved) SetCommState(d.handle, &d.saved);
        release(d);
        return false;
    }
    PurgeComm(d.handle, PURGE_RXCLEAR | PURGE_RXABORT);
    return true;
}

namespace {

// Everything handed over leaves the line before the settings change; what a
// stuck port still holds is dropped.
void drain_output(WindowsDevice& d) {
    const bool emptied = drain_output_queue(*d.cleanups, d.line, [&d] { return output_queue_empty(d); });
    if (!d.gone && !emptied) {
        PurgeComm(d.handle, PURGE_TXABORT | PURGE_TXCLEAR);
        d.gone = true;
        d.gone_reason = "output stuck: dropped at close";
    }
}

}  // namespace

bool WindowsPorts::close(ComPort port) {
    WindowsDevice& d = device_of(port);
    if (d.handle == INVALID_HANDLE_VALUE) return false;
    bool restored = true;
    if (!d.gone) {
        drain_output(d);
        PurgeComm(d.handle, PURGE_RXABORT | PURGE_RXCLEAR);
        restored = SetCommState(d.handle, &d.saved) && SetCommTimeouts(d.handle, &d.saved_timeouts);
        // A port that went away has no settings left to restore.
        if (!restored) {
            mark_gone(d, GetLastError());
            restored = true;
        }
    }
    release(d);
    return restored;
}

bool WindowsPorts::set_line(ComPort port, std::uint16_t divisor, std::uint8_t line_control) {
    WindowsDevice& d = device_of(port);
    const unsigned baud = baud_of_divisor(divisor);
    if (d.handle == INVALID_HANDLE_VALUE || baud == 0) return false;
    apply_line(d, baud, line_control);
    return true;
}

std::uint8_t WindowsPorts::line_status(ComPort port) {
    WindowsDevice& d = device_of(port);
    if (d.handle == INVALID_HANDLE_VALUE || d.gone) return LINE_STATUS_TRANSMITTER_EMPTY;
    return (line_free_now(d.line) && output_queue_empty(d)) ? LINE_STATUS_TRANSMITTER_EMPTY : 0x00;
}

void WindowsPorts::put(ComPort port, std::uint8_t byte) {
    WindowsDevice& d = device_of(port);
    if (d.handle == INVALID_HANDLE_VALUE || d.gone) return;
    OVERLAPPED o{};
    o.hEvent = d.write_done;
    ResetEvent(o.hEvent);
    DWORD written = 0;
    DWORD error = 0;
    const std::int64_t handed_ns = monotonic_ns();
    bool ok = WriteFile(d.handle, &byte, 1, &written, &o);
    if (!ok) {
        error = GetLastError();
        // A driver that takes no byte for a second will not take it.
        ok = error == ERROR_IO_PENDING && finish_overlapped(d, o, monotonic_ns() + 1000000000, written, error);
    }
    if (!ok || written != 1) {
        if (ok || error == ERROR_OPERATION_ABORTED) {
            d.gone = true;
            d.gone_reason = "write refused";
        } else {
            mark_gone(d, error);
        }
        return;
    }
    note_byte_handed(d.line, handed_ns);
}

void WindowsPorts::collect(ComPort port, ReceiveRing& ring) {
    WindowsDevice& d = device_of(port);
    if (d.handle == INVALID_HANDLE_VALUE || d.gone) return;
    if (d.has_early_byte && ring_free_space(ring) > 0) {
        ring_append(ring, d.early_byte);
        d.has_early_byte = false;
    }
    COMSTAT status{};
    while (ring_free_space(ring) > 0 && queue_sizes(d, status) && status.cbInQue > 0) {
        std::uint8_t buffer[512];
        const DWORD room = static_cast<DWORD>(std::min<std::size_t>({sizeof buffer, ring_free_space(ring), status.cbInQue}));
        DWORD got = 0;
        // The bytes are there: the read ends at once.
        if (!read_bytes(d, buffer, room, -1, got)) return;
        for (DWORD i = 0; i < got; ++i) ring_append(ring, buffer[i]);
        if (got == 0) return;
    }
}

void WindowsPorts::wait_input(ComPort port, std::int32_t deadline_cs) {
    WindowsDevice& d = device_of(port);
    const std::int64_t deadline_ns = monotonic_ns_of_cs(clock_, deadline_cs);
    if (d.handle == INVALID_HANDLE_VALUE || d.gone) {
        sleep_until_monotonic_ns(cleanups_, deadline_ns);
        return;
    }
    if (d.has_early_byte || monotonic_ns() >= deadline_ns) return;
    COMSTAT status{};
    if (!queue_sizes(d, status) || status.cbInQue > 0) return;
    DWORD got = 0;
    if (read_bytes(d, &d.early_byte, 1, deadline_ns, got) && got == 1) d.has_early_byte = true;
}

void WindowsPorts::wait_transmitter(ComPort port) {
    WindowsDevice& d = device_of(port);
    if (d.handle == INVALID_HANDLE_VALUE || d.gone) return;
    const std::int64_t give_up_ns = line_quiet_ns(d.line) + 1000000000;
    while (!output_queue_empty(d) && monotonic_ns() < give_up_ns)
        sleep_until_monotonic_ns(*d.cleanups, monotonic_ns() + std::max<std::int64_t>(d.line.character_ns, 1000000));
    wait_line_free(*d.cleanups, d.line);
}

void WindowsPorts::pause_cs(std::int32_t n) { pause_for_cs(cleanups_, n); }

std::int32_t WindowsPorts::clock_cs() { return driver_clock_cs(clock_); }

std::string WindowsPorts::lost_reason(ComPort port) { return device_of(port).gone_reason; }

std::string WindowsPorts::device_origin(ComPort port) { return configured_port_origin(port); }

bool WindowsPorts::device_named(ComPort port) { return port_device_configured(port); }

std::wstring port_claim_name(const std::string& name) {
    // A backslash would name a namespace ("\\.\CNCA0" is a device of a driver of its own).
    std::string port = com_display_name(name);
    std::replace(port.begin(), port.end(), '\\', '/');
    return wide_of_utf8("Local\\radioprog-port-" + port);
}
