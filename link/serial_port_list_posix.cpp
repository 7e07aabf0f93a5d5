// The serial devices of a Linux machine. /sys/class/tty, /dev/serial/by-id and
// /proc/PID/fd are Linux's own: macOS and the BSDs would ask IOKit or devd
// for the devices and fstat(1)/lsof for their holders instead.
#include "link/serial_port_list.h"

#include "link/posix_files.h"
#include "link/posix_port_diagnosis.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

namespace {

const char* const SYS_TTY = "/sys/class/tty";
const char* const BY_ID = "/dev/serial/by-id";

std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? buffer : "";
}

std::string base_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The driver of the hardware behind a tty of /sys/class/tty: the first one
// up the device's path that is not the serial core's own ("port", "ctrl").
std::string hardware_driver(const std::string& device_path) {
    for (std::string d = device_path; d.size() > 1; d = d.substr(0, d.find_last_of('/'))) {
        const std::string driver = base_name(resolved(d + "/driver"));
        if (!driver.empty() && driver != "port" && driver != "ctrl") return driver;
        if (d.find('/') == std::string::npos) break;
    }
    return "";
}

bool is_pseudo_terminal(const struct stat& st) {
    const unsigned m = major(st.st_rdev);
    return S_ISCHR(st.st_mode) && m >= 136 && m <= 143;
}

// Serial devices with hardware behind them. A UART slot the serial core
// reserved without finding a chip (type 0) does not answer and is left out.
std::vector<SerialPortEntry> hardware_ports() {
    std::vector<SerialPortEntry> ports;
    for (const std::string& name : folder_entries(SYS_TTY)) {
        const std::string sys = std::string(SYS_TTY) + "/" + name;
        const std::string device = resolved(sys + "/device");
        if (device.empty()) continue;  // virtual consoles and the like
        const std::string type = file_line(sys + "/type");
        if (!type.empty() && type == "0") continue;
        SerialPortEntry entry;
        entry.path = "/dev/" + name;
        const std::string driver = hardware_driver(device);
        const bool usb = device.find("/usb") != std::string::npos;
        entry.kind = std::string(usb ? "USB adapter" : "built-in UART") + (driver.empty() ? "" : " (" + driver + ")");
        struct stat st {};
        if (::stat(entry.path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) ports.push_back(entry);
    }
    return ports;
}

// A named device that is not hardware: listed when it answers as a serial
// device, or (when it cannot be opened) when it is a pseudo-terminal.
bool describe_named_device(const std::string& path, SerialPortEntry& entry) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    entry.path = path;
    entry.kind = is_pseudo_terminal(st) ? "pseudo-terminal" : "terminal device";
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return is_pseudo_terminal(st);
    termios t{};
    const bool serial = ::tcgetattr(fd, &t) == 0;
    ::close(fd);
    return serial;
}

// Why a named device cannot be a port.
std::string why_unusable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "does not exist" : std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "a folder, no serial device";
    if (S_ISFIFO(st.st_mode)) return "a FIFO, no serial device";
    if (S_ISREG(st.st_mode)) return "a regular file, no serial device";
    return "no serial device";
}

std::string access_hint(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "";
    const std::string advice = group_advice(this_port_machine(), path);
    if (!advice.empty()) return advice;
    const passwd* owner = ::getpwuid(st.st_uid);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return std::string("only ") + (owner ? owner->pw_name : "its owner") + " may open it (mode " + mode + ")";
}

// Whether a tool could take the device now: another holder's lock or
// exclusive mode refuses it.
bool refused_as_held(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

void fill_state(SerialPortEntry& entry) {
    entry.may_open = ::access(entry.path.c_str(), R_OK | W_OK) == 0;
    if (!entry.may_open) entry.access_hint = access_hint(entry.path);
    entry.held = entry.may_open && refused_as_held(entry.path);
}

// Each name under /dev/serial/by-id with the device it leads to.
std::vector<std::pair<std::string, std::string>> stable_names() {
    std::vector<std::pair<std::string, std::string>> names;
    for (const std::string& name : folder_entries(BY_ID))
        names.emplace_back(resolved(std::string(BY_ID) + "/" + name), std::string(BY_ID) + "/" + name);
    return names;
}

// The number of a pseudo-terminal's tools' side (/dev/pts/N), else empty.
std::string pseudo_terminal_number(const std::string& device) {
    const std::string pts = "/dev/pts/";
    if (!device.starts_with(pts)) return "";
    const std::string number = device.substr(pts.size());
    return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos ? number : "";
}

// Whether descriptor FD of process PID, open on OPENED, is the master side of
// pseudo-terminal NUMBER, which Linux names in its fdinfo ("tty-index:\tN").
bool is_master_of(const std::string& opened, const std::string& pid, const std::string& fd, const std::string& number) {
    if (opened != "/dev/ptmx" && opened != "/dev/pts/ptmx") return false;
    std::ifstream info("/proc/" + pid + "/fdinfo/" + fd);
    for (std::string line; std::getline(info, line);)
        if (line.starts_with("tty-index:")) {
            const std::size_t at = line.find_first_not_of(" \t", std::string("tty-index:").size());
            return at != std::string::npos && line.substr(at) == number;
        }
    return false;
}

// The programs other than this one that have each device open, in one pass
// over every process's descriptors (the pass is what a listing costs).
std::vector<std::string> programs_holding_each(const std::vector<std::string>& paths) {
    std::vector<std::string> devices, pty_numbers, holders(paths.size());
    for (const std::string& path : paths) {
        devices.push_back(resolved(path));
        pty_numbers.push_back(pseudo_terminal_number(devices.back()));
    }
    const std::string self = std::to_string(::getpid());
    for (const std::string& pid : folder_entries("/proc")) {
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
        const std::string fds = "/proc/" + pid + "/fd";
        std::vector<bool> holds(paths.size()), far_end(paths.size());
        for (const std::string& fd : folder_entries(fds)) {
            const std::string opened = resolved(fds + "/" + fd);
            for (std::size_t i = 0; i < paths.size(); ++i) {
                holds[i] = holds[i] || opened == devices[i];
                far_end[i] = far_end[i] || (!pty_numbers[i].empty() && is_master_of(opened, pid, fd, pty_numbers[i]));
            }
        }
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (!holds[i] || far_end[i]) continue;
            if (!holders[i].empty()) holders[i] += ", ";
            holders[i] += file_line("/proc/" + pid + "/comm") + " (pid " + pid + ")";
        }
    }
    return holders;
}

}  // namespace

std::string stable_serial_name(const std::string& device_path) {
    const std::string device = resolved(device_path);
    for (const auto& [target, stable_name] : stable_names())
        if (!device.empty() && target == device) return stable_name;
    return "";
}

bool same_serial_device(const std::string& first, const std::string& second) {
    if (first == second) return true;
    const std::string device = resolved(first);
    return !device.empty() && device == resolved(second);
}

std::string programs_holding(const std::string& path) { return programs_holding_each({path}).front(); }

std::vector<SerialPortEntry> list_serial_ports(const std::vector<NamedPort>& named) {
    std::vector<SerialPortEntry> ports = hardware_ports();
    std::map<std::string, std::size_t> by_device;  // resolved path → index
    for (std::size_t i = 0; i < ports.size(); ++i) by_device[resolved(ports[i].path)] = i;
    std::map<std::string, std::size_t> unusable;  // named path → index
    for (const NamedPort& n : named) {
        const std::string device = resolved(n.path);
        if (device.empty() || !by_device.count(device)) {
            SerialPortEntry entry;
            if (device.empty() || !describe_named_device(device, entry)) {
                if (!n.named_by_user) continue;
                if (!unusable.count(n.path)) {
                    unusable[n.path] = ports.size();
                    SerialPortEntry none;
                    none.path = n.path;
                    none.unusable = why_unusable(n.path);
                    ports.push_back(none);
                }
                ports[unusable[n.path]].roles.push_back(n.role);
                continue;
            }
            by_device[device] = ports.size();
            ports.push_back(entry);
        }
        SerialPortEntry& listed = ports[by_device[device]];
        listed.roles.push_back(n.role);
        if (n.path != listed.path) listed.given_names.push_back(n.path);
    }
    for (const auto& [device, stable_name] : stable_names()) {
        const auto found = by_device.find(device);
        if (found != by_device.end()) ports[found->second].stable_name = stable_name;
    }
    std::vector<std::string> usable;
    for (SerialPortEntry& entry : ports)
        if (entry.unusable.empty()) {
            fill_state(entry);
            usable.push_back(entry.path);
        }
    const std::vector<std::string> holders = programs_holding_each(usable);
    for (std::size_t i = 0, next = 0; i < ports.size(); ++i)
        if (ports[i].unusable.empty()) ports[i].open_in = holders[next++];
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return ports;
}

std::vector<std::string> port_list_notes(const std::vector<SerialPortEntry>& ports) {
    const PortMachine machine = this_port_machine();
    std::vector<std::string> notes;
    for (const SerialPortEntry& entry : ports)
        if (const std::string warning = modem_manager_warning(machine, entry.path); !warning.empty())
            notes.push_back(warning);
    for (const std::string& advice : missing_adapter_advice(machine)) notes.push_back(advice);
    return notes;
}

