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
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/signal_wait_posix.h"
#include "link/posix_port_diagnosis.h"
#include "link/protocol.h"
#include "link/receive_ring.h"
#include "common/serial_speeds_posix.h"

namespace {


// A USB adapter gets the bytes of a write(2) a little later (the bus's frames,
// a busy host) and acts on a control request at once, while the line's clock
// counts from write(2): a speed change and the close's restoring of the
// settings and modem lines wait this much past that clock.
constexpr std::int64_t DELIVERY_MARGIN_NS = 10000000;

// When the line has certainly gone quiet: the line's clock plus that margin,
// or now when nothing was sent.
std::int64_t line_quiet_ns(std::int64_t transmitter_free_ns) {
    return transmitter_free_ns == 0 ? 0 : transmitter_free_ns + DELIVERY_MARGIN_NS;
}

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
        case EWOULDBLOCK: {
            const std::string holders = programs_holding(path);
            if (!holders.empty()) return path + ": in use by another program: " + holders;
            return path + ": in use by another program (a modem manager or braille daemon?)";
        }
        default: return path + ": " + std::strerror(error_number);
    }
}

namespace {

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
    t.c_cflag |= sizes[line_control & 3] | CLOCAL | CREAD;
    if (line_control & 0x04) t.c_cflag |= CSTOPB;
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
    sleep_until_monotonic_ns(cleanups, line_quiet_ns(d.transmitter_free_ns));
    if (::tcsetattr(d.fd, TCSADRAIN, &t) != 0) mark_gone(d, std::strerror(errno));
    d.character_ns = character_time_ns(baud);
}

PosixPorts& ports_of(void* state) { return *static_cast<PosixPorts*>(state); }
RunCleanups& cleanups_of(void* state) { return *ports_of(state).cleanups; }
PosixDevice& device_of(void* state, int device) { return ports_of(state).devices[device == 1 ? 1 : 0]; }

std::string posix_device_name(void* state, int device) {
    const PosixDevice& d = device_of(state, device);
    if (!d.path.empty()) return d.path;
    const std::string& chosen = ports_of(state).chosen_paths[device == 1 ? 1 : 0];
    return chosen.empty() ? serial_device_path(device) : chosen;
}

void posix_choose_device(void* state, int device, const std::string& path) {
    ports_of(state).chosen_paths[device == 1 ? 1 : 0] = path;
    device_of(state, device).path.clear();
}

bool posix_open(void* state, int device, std::string* problem) {
    PosixDevice& d = device_of(state, device);
    d = PosixDevice{};
    d.path = posix_device_name(state, device);
    const int fd = ::open(d.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *problem = describe_open_failure(d.path, errno);
        return false;
    }
    // The lock keeps a second tool off the port even for root, which TIOCEXCL does not.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *problem = describe_open_failure(d.path, errno);
        ::close(fd);
        return false;
    }
    if (::tcgetattr(fd, &d.saved) != 0) {
        *problem = d.path + ": not a serial device";
        ::close(fd);
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    d.modem_lines_saved = ::ioctl(fd, TIOCMGET, &d.saved_modem_lines) == 0;
    d.fd = fd;
    apply_line(cleanups_of(state), d, 1200, 0x03);
    const int raise = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &raise);
    ::tcflush(fd, TCIFLUSH);
    return true;
}

bool output_queue_empty(const PosixDevice& d) {
    int queued = 0;
    return ::ioctl(d.fd, TIOCOUTQ, &queued) != 0 || queued == 0;
}

// Everything handed over leaves the line before the settings change: the
// line's own clock first, then the driver's queue and the UART, waited for at
// most a second past that clock so that a stuck device cannot hang the close.
void drain_output(RunCleanups& cleanups, PosixDevice& d) {
    sleep_until_monotonic_ns(cleanups, line_quiet_ns(d.transmitter_free_ns));
    const std::int64_t give_up_ns = monotonic_ns() + 1000000000;
    while (!output_queue_empty(d) && monotonic_ns() < give_up_ns)
        sleep_until_monotonic_ns(cleanups, std::min(monotonic_ns() + std::max<std::int64_t>(d.character_ns, 1000000), give_up_ns));
    if (output_queue_empty(d)) {
        ::tcdrain(d.fd);  // the characters still in the UART: a few character times at most
    } else {
        ::tcflush(d.fd, TCOFLUSH);  // else close(2) itself would wait for it
        mark_gone(d, "output stuck: dropped at close");
    }
}

bool posix_close(void* state, int device) {
    PosixDevice& d = device_of(state, device);
    if (d.fd < 0) return false;
    bool restored = true;
    if (!d.gone) {
        drain_output(cleanups_of(state), d);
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

bool posix_set_line(void* state, int device, std::uint16_t divisor, std::uint8_t line_control) {
    PosixDevice& d = device_of(state, device);
    const unsigned baud = baud_of_divisor(divisor);
    if (d.fd < 0 || baud == 0) return false;
    apply_line(cleanups_of(state), d, baud, line_control);
    return true;
}

std::uint8_t posix_line_status(void* state, int device) {
    const PosixDevice& d = device_of(state, device);
    if (d.fd < 0 || d.gone) return LINE_STATUS_TRANSMITTER_EMPTY;
    return (monotonic_ns() >= d.transmitter_free_ns && output_queue_empty(d)) ? LINE_STATUS_TRANSMITTER_EMPTY : 0x00;
}

void posix_put(void* state, int device, std::uint8_t byte) {
    PosixDevice& d = device_of(state, device);
    if (d.fd < 0 || d.gone) return;
    const std::int64_t handed_ns = monotonic_ns();
    for (;;) {
        const ssize_t n = ::write(d.fd, &byte, 1);
        if (n == 1) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{d.fd, POLLOUT, 0};
            const timespec second = span_of_ns(1000000000);
            if (wait_for_descriptors(cleanups_of(state), &p, 1, &second) > 0 && !(p.revents & (POLLHUP | POLLERR))) continue;
        }
        mark_gone(d, n < 0 ? std::strerror(errno) : "write refused");
        return;
    }
    // The line's own clock: this byte occupies the line for one character time.
    d.transmitter_free_ns = line_free_after_byte_ns(d.transmitter_free_ns, handed_ns, d.character_ns);
}

void posix_collect(void* state, int device, ReceiveRing& ring) {
    PosixDevice& d = device_of(state, device);
    if (d.fd < 0 || d.gone) return;
    std::uint8_t buffer[512];
    while (ring_free_space(ring) > 0) {
        const std::size_t room = std::min<std::size_t>(sizeof buffer, ring_free_space(ring));
        const ssize_t n = ::read(d.fd, buffer, room);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) ring_append(ring, buffer[i]);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) mark_gone(d, std::strerror(errno));
        if (n == 0) {
            pollfd p{d.fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) mark_gone(d, "hung up");
        }
        return;
    }
}

void posix_pause_cs(void* state, std::int32_t n) {
    sleep_until_monotonic_ns(cleanups_of(state), monotonic_ns() + std::int64_t{n} * 10000000);
}

void posix_wait_input(void* state, int device, std::int32_t deadline_cs) {
    PosixDevice& d = device_of(state, device);
    const std::int64_t deadline_ns = ports_of(state).clock_origin_ns + std::int64_t{deadline_cs} * 10000000;
    if (d.fd < 0 || d.gone) {
        sleep_until_monotonic_ns(cleanups_of(state), deadline_ns);
        return;
    }
    const std::int64_t left_ns = deadline_ns - monotonic_ns();
    if (left_ns <= 0) return;
    pollfd p{d.fd, POLLIN, 0};
    const timespec span = span_of_ns(left_ns);
    const int ready = wait_for_descriptors(cleanups_of(state), &p, 1, &span);
    // A hang-up (an adapter pulled out) ends the wait at once; the caller sees the loss.
    if (ready > 0 && !(p.revents & POLLIN) && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) mark_gone(d, "hung up");
}

void posix_wait_transmitter(void* state, int device) {
    PosixDevice& d = device_of(state, device);
    if (d.fd < 0 || d.gone) return;
    if (!output_queue_empty(d)) ::tcdrain(d.fd);
    act_on_pending_signal(cleanups_of(state));  // a signal ends tcdrain early
    sleep_until_monotonic_ns(cleanups_of(state), d.transmitter_free_ns);
}


std::string posix_lost_reason(void* state, int device) { return device_of(state, device).gone_reason; }

std::int32_t posix_clock_cs(void* state) {
    return static_cast<std::int32_t>((monotonic_ns() - ports_of(state).clock_origin_ns) / 10000000);
}

}  // namespace

namespace {

const char* device_variable(int device) { return device == 1 ? "RADIO_COM2" : "RADIO_COM1"; }

}  // namespace

bool serial_device_named(int device) {
    const char* configured = std::getenv(device_variable(device));
    return configured && *configured;
}

std::string serial_device_path(int device) {
    if (serial_device_named(device)) return std::getenv(device_variable(device));
    return default_port_device(device);
}

std::string default_port_device(int device) { return device == 1 ? "/dev/ttyS1" : "/dev/ttyS0"; }

std::string serial_device_origin(int device) {
    struct stat st {};
    const bool missing = ::stat(serial_device_path(device).c_str(), &st) != 0 && errno == ENOENT;
    return std::string(device_variable(device)) + (serial_device_named(device) ? " names it" : " is not set: the default") +
           (missing ? ", but it does not exist" : "");
}

unsigned baud_of_divisor(std::uint16_t divisor) {
    if (divisor == 0 || UART_CLOCK_BAUD % divisor != 0) return 0;
    const unsigned baud = UART_CLOCK_BAUD / divisor;
    return termios_speed_of_baud(baud) == B0 ? 0 : baud;
}

namespace {

std::string posix_device_origin(void*, int device) { return serial_device_origin(device); }
bool posix_device_named(void*, int device) { return serial_device_named(device); }

}  // namespace

const PortDriver posix_port_driver = {
    .open = posix_open,
    .close = posix_close,
    .set_line = posix_set_line,
    .line_status = posix_line_status,
    .put = posix_put,
    .collect = posix_collect,
    .wait_input = posix_wait_input,
    .wait_transmitter = posix_wait_transmitter,
    .pause_cs = posix_pause_cs,
    .clock_cs = posix_clock_cs,
    .device_name = posix_device_name,
    .choose_device = posix_choose_device,
    .lost_reason = posix_lost_reason,
    .device_origin = posix_device_origin,
    .device_named = posix_device_named,
};
