/*
 * Drives two serial ports through termios and non-blocking descriptors, each with its descriptor,
 * saved settings and line clock in a PosixDevice. open locks the device, saves its settings and
 * starts it at 1200 baud; close drains the output and puts the settings back. put notes each byte
 * in the line clock, which is consulted together with the kernel's output queue to tell when the
 * line is free. An error on the device marks it gone with a reason: after that, sending and
 * collecting do nothing, and a wait for input sleeps until its deadline.
 */
#include "link/posix_port.h"
#include "link/serial_port_list.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "common/signal_wait_posix.h"
#include "link/posix_port_diagnosis.h"
#include "link/protocol.h"
#include "link/receive_ring.h"
#include "common/serial_speeds_posix.h"

namespace {

// A timespec holds whole seconds and a rest below one second: 1500000000 becomes 1 s and 500000000
// ns.
timespec span_of_ns(std::int64_t ns) { return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)}; }

}  // namespace

std::string describe_open_failure(const std::string& path, int error_number) {
    const PortMachine machine = this_port_machine();
    switch (error_number) {
        case ENOENT:
        case ENXIO:
        case ENODEV: {
            // The adapter may be there without its device: say what took it.
            const std::vector<std::string> missing = missing_adapter_advice(machine);
            return path + ": no such device" + (missing.empty() ? "" : "; " + missing.front());
        }
        case EACCES:
        case EPERM: {
            const std::string advice = group_advice(machine, path);
            return path + ": permission denied" + (advice.empty() ? "" : "; " + advice);
        }
        case EBUSY:
        // flock with LOCK_NB reports a lock held elsewhere as EWOULDBLOCK, while open reports a
        // port held with TIOCEXCL as EBUSY.
        case EWOULDBLOCK: {
            const std::string holders = programs_holding(path);
            if (!holders.empty()) return path + ": in use by another program: " + holders;
            return path + ": in use by another program (a modem manager or braille daemon?)";
        }
        default: return path + ": " + std::strerror(error_number);
    }
}

namespace {

// The first reason stays; later failures do not overwrite it.
void mark_gone(PosixDevice& d, const char* why) {
    if (d.gone) return;
    d.gone = true;
    d.gone_reason = why;
}

void apply_line(RunCleanups& cleanups, PosixDevice& d, unsigned baud, std::uint8_t line_control) {
    termios t{};
    if (::tcgetattr(d.fd, &t) != 0) return;
    ::cfmakeraw(&t);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
    // The two low bits choose the data bits, from 0 for five to 3 for eight. CLOCAL ignores the
    // carrier line and CREAD turns the receiver on. So 0x03 is 8N1, and 0x1A is seven data bits,
    // even parity and one stop bit.
    t.c_cflag |= sizes[line_control & 3] | CLOCAL | CREAD;
    if (line_control & 0x04) t.c_cflag |= CSTOPB;
    // Bit 3 turns parity on and bit 4 makes it even: 1 is odd, 3 is even, and 0 and 2 mean none.
    const unsigned parity = (line_control >> 3) & 3;
    if (parity == 1) t.c_cflag |= PARENB | PARODD;
    if (parity == 3) t.c_cflag |= PARENB;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, termios_speed_of_baud(baud));
    ::cfsetospeed(&t, termios_speed_of_baud(baud));
    // A speed change waits until what was sent has left at the old speed: by
    // the line's own clock (an adapter reports a byte sent before it is on the
    // wire), then by the driver's.
    wait_line_quiet(cleanups, d.line);
    if (::tcsetattr(d.fd, TCSADRAIN, &t) != 0) mark_gone(d, std::strerror(errno));
    set_line_speed(d.line, baud);
}

bool output_queue_empty(const PosixDevice& d) {
    int queued = 0;
    // A device that cannot answer the query counts as empty, so that nobody waits for a queue that
    // cannot be seen.
    return ::ioctl(d.fd, TIOCOUTQ, &queued) != 0 || queued == 0;
}

// Everything handed over leaves the line before the settings change; what a
// stuck device still holds is dropped.
void drain_output(RunCleanups& cleanups, PosixDevice& d) {
    if (drain_output_queue(cleanups, d.line, [&d] { return output_queue_empty(d); })) {
        ::tcdrain(d.fd);  // the characters still in the UART: a few character times at most
    } else {
        ::tcflush(d.fd, TCOFLUSH);  // else close(2) itself would wait for it
        mark_gone(d, "output stuck: dropped at close");
    }
}

}  // namespace

// The path of the last opening comes first, so messages keep naming that device, even after it is
// closed, until choose_device or the next open clears it.
std::string PosixPorts::device_name(ComPort port) {
    const PosixDevice& d = device_of(port);
    if (!d.path.empty()) return d.path;
    const std::string& chosen = chosen_paths_[device_index(port)];
    return chosen.empty() ? configured_port_device(port) : chosen;
}

void PosixPorts::choose_device(ComPort port, const std::string& path) {
    chosen_paths_[device_index(port)] = path;
    // Forgets the path of the last opening, so that device_name gives the new choice at once. An
    // empty choice goes back to the configured device.
    device_of(port).path.clear();
}

bool PosixPorts::open(ComPort port, std::string& problem) {
    PosixDevice& d = device_of(port);
    // Clears what an earlier opening left, the loss and its reason included. With the path empty,
    // device_name below resolves the chosen or configured device anew. The port must be closed by
    // now, since the old descriptor is forgotten here.
    d = PosixDevice{};
    d.path = device_name(port);
    // O_NONBLOCK keeps open from waiting for a carrier and later reads and writes from blocking.
    // O_NOCTTY keeps the device from becoming the controlling terminal, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    const int fd = ::open(d.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = describe_open_failure(d.path, errno);
        return false;
    }
    // The lock keeps a second tool off the port even for root, which TIOCEXCL does not.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // The message is made before the descriptor is closed, because that call may change errno.
        problem = describe_open_failure(d.path, errno);
        ::close(fd);
        return false;
    }
    // This both turns away what is not a terminal and keeps the settings for close, so it must
    // come before apply_line changes them.
    if (::tcgetattr(fd, &d.saved) != 0) {
        problem = d.path + ": not a serial device";
        ::close(fd);
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    // Read before DTR and RTS are raised below. A device without modem lines, such as a
    // pseudo-terminal, fails the query, and close then leaves them alone.
    d.modem_lines_saved = ::ioctl(fd, TIOCMGET, &d.saved_modem_lines) == 0;
    // Set only once the device is accepted: after a failed open it is still -1, and the other
    // methods treat the port as closed.
    d.fd = fd;
    apply_line(cleanups_, d, 1200, 0x03);
    const int raise = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &raise);
    ::tcflush(fd, TCIFLUSH);
    return true;
}

bool PosixPorts::close(ComPort port) {
    PosixDevice& d = device_of(port);
    if (d.fd < 0) return false;
    bool restored = true;
    // A device already gone is neither drained nor restored; only its lock and descriptor are
    // released, and the close counts as a success.
    if (!d.gone) {
        drain_output(cleanups_, d);
        ::tcflush(d.fd, TCIFLUSH);
        restored = ::tcsetattr(d.fd, TCSANOW, &d.saved) == 0;
        // A device that hung up has no settings left to restore.
        if (!restored && (errno == EIO || errno == ENODEV || errno == ENXIO)) {
            mark_gone(d, std::strerror(errno));
            restored = true;
        }
        if (d.modem_lines_saved) ::ioctl(d.fd, TIOCMSET, &d.saved_modem_lines);
        ::ioctl(d.fd, TIOCNXCL);
    }
    ::flock(d.fd, LOCK_UN);
    ::close(d.fd);
    d.fd = -1;
    return restored;
}

bool PosixPorts::set_line(ComPort port, std::uint16_t divisor, std::uint8_t line_control) {
    PosixDevice& d = device_of(port);
    const unsigned baud = baud_of_divisor(divisor);
    if (d.fd < 0 || baud == 0) return false;
    apply_line(cleanups_, d, baud, line_control);
    return true;
}

std::uint8_t PosixPorts::line_status(ComPort port) {
    const PosixDevice& d = device_of(port);
    // A closed or lost device reports an empty transmitter, so a caller polling for that does not
    // wait for ever.
    if (d.fd < 0 || d.gone) return LINE_STATUS_TRANSMITTER_EMPTY;
    return (line_free_now(d.line) && output_queue_empty(d)) ? LINE_STATUS_TRANSMITTER_EMPTY : 0x00;
}

void PosixPorts::put(ComPort port, std::uint8_t byte) {
    PosixDevice& d = device_of(port);
    if (d.fd < 0 || d.gone) return;
    const std::int64_t handed_ns = monotonic_ns();
    for (;;) {
        const ssize_t n = ::write(d.fd, &byte, 1);
        if (n == 1) break;
        if (n < 0 && errno == EINTR) continue;
        // A full output queue gets up to a second to make room, and then the write is tried again.
        // When the wait brings no room, or a hang-up, the device is marked gone.
        if (n < 0 && errno == EAGAIN) {
            pollfd p{d.fd, POLLOUT, 0};
            const timespec second = span_of_ns(1000000000);
            if (wait_for_descriptors(cleanups_, &p, 1, &second) > 0 && !(p.revents & (POLLHUP | POLLERR))) continue;
        }
        mark_gone(d, n < 0 ? std::strerror(errno) : "write refused");
        return;
    }
    note_byte_handed(d.line, handed_ns);
}

void PosixPorts::collect(ComPort port, ReceiveRing& ring) {
    PosixDevice& d = device_of(port);
    if (d.fd < 0 || d.gone) return;
    std::uint8_t buffer[512];
    while (ring_free_space(ring) > 0) {
        // Never reads more than the ring can hold, so the rest stays in the kernel for a later
        // call: with 100 places free it asks for 100 bytes, not 512.
        const std::size_t room = std::min<std::size_t>(sizeof buffer, ring_free_space(ring));
        const ssize_t n = ::read(d.fd, buffer, room);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) ring_append(ring, buffer[i]);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) mark_gone(d, std::strerror(errno));
        // With VMIN and VTIME at 0, a read of 0 can mean that nothing has arrived or that the line
        // hung up; a poll that does not wait tells them apart.
        if (n == 0) {
            pollfd p{d.fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) mark_gone(d, "hung up");
        }
        return;
    }
}

void PosixPorts::pause_cs(std::int32_t n) { pause_for_cs(cleanups_, n); }

void PosixPorts::wait_input(ComPort port, std::int32_t deadline_cs) {
    PosixDevice& d = device_of(port);
    const std::int64_t deadline_ns = monotonic_ns_of_cs(clock_, deadline_cs);
    // Without a device the wait still lasts until the deadline, so a caller looping on its
    // time-out does not spin.
    if (d.fd < 0 || d.gone) {
        sleep_until_monotonic_ns(cleanups_, deadline_ns);
        return;
    }
    const std::int64_t left_ns = deadline_ns - monotonic_ns();
    if (left_ns <= 0) return;
    pollfd p{d.fd, POLLIN, 0};
    const timespec span = span_of_ns(left_ns);
    // When input comes together with a hang-up, the device is not marked gone yet: collect takes
    // nothing from a gone device, and the last bytes would be lost.
    const int ready = wait_for_descriptors(cleanups_, &p, 1, &span);
    // A hang-up (an adapter pulled out) ends the wait at once; the caller sees the loss.
    if (ready > 0 && !(p.revents & POLLIN) && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) mark_gone(d, "hung up");
}

void PosixPorts::wait_transmitter(ComPort port) {
    PosixDevice& d = device_of(port);
    if (d.fd < 0 || d.gone) return;
    // tcdrain empties the kernel's side first; the line clock then covers the time the bytes still
    // need on the wire.
    if (!output_queue_empty(d)) ::tcdrain(d.fd);
    act_on_pending_signal(cleanups_);  // a signal ends tcdrain early
    wait_line_free(cleanups_, d.line);
}

std::string PosixPorts::lost_reason(ComPort port) { return device_of(port).gone_reason; }

std::int32_t PosixPorts::clock_cs() { return driver_clock_cs(clock_); }

std::string PosixPorts::device_origin(ComPort port) {
    struct stat st {};
    // Looks at the configured device, not at one picked with choose_device. Only ENOENT counts as
    // missing; another error, such as a folder that may not be searched, adds nothing to the text.
    const bool missing = ::stat(configured_port_device(port).c_str(), &st) != 0 && errno == ENOENT;
    return configured_port_origin(port) + (missing ? ", but it does not exist" : "");
}

bool PosixPorts::device_named(ComPort port) { return port_device_configured(port); }

unsigned baud_of_divisor(std::uint16_t divisor) {
    // Only a divisor that leaves no remainder gives a speed: 96 gives 1200, while 7 gives 0. A
    // quotient that termios has no constant for, such as 23040 from divisor 5, comes back as B0
    // and gives 0 too.
    if (divisor == 0 || UART_CLOCK_BAUD % divisor != 0) return 0;
    const unsigned baud = UART_CLOCK_BAUD / divisor;
    return termios_speed_of_baud(baud) == B0 ? 0 : baud;
}
