#include "link/posix_port_diagnosis.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "link/posix_files.h"

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char above 0x7F can be.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Without a slash, npos + 1 wraps to 0 and the whole text comes back: "/dev/ttyS0" and "ttyS0"
// both give "ttyS0".
std::string base_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Plain joining, so path must begin with a slash; an empty root leaves it unchanged.
std::string under(const PortMachine& m, const std::string& path) { return m.root + path; }

// Linux: /proc/PID/comm names each running program.
bool program_runs(const PortMachine& m, const std::string& name) {
    // Processes are the entries named by digits alone; others in /proc, such as self, are skipped.
    // Linux cuts a program's name in comm to 15 characters, so a longer name would not match here.
    for (const std::string& pid : folder_entries(under(m, "/proc")))
        if (pid.find_first_not_of("0123456789") == std::string::npos &&
            file_line(under(m, "/proc/" + pid + "/comm")) == name)
            return true;
    return false;
}

// An empty last field is dropped: "dialout:x:20:" gives three parts, not four, and an empty text
// gives none. Callers must check the size before they index.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

// An empty name means that the group was not found.
struct GroupEntry {
    std::string name;
    std::vector<std::string> members;
};

// The group file's entry for a group id (name:password:gid:members); a group
// that only the name service knows has its name and no members here.
GroupEntry group_entry(const PortMachine& m, unsigned gid) {
    for (const std::string& line : file_lines(under(m, "/etc/group"))) {
        const std::vector<std::string> fields = split(line, ':');
        // The id is compared as decimal text. Three fields are enough, because a group without
        // members ends in a colon and loses its fourth field in split.
        if (fields.size() >= 3 && fields[2] == std::to_string(gid))
            return {fields[0], fields.size() > 3 ? split(fields[3], ',') : std::vector<std::string>{}};
    }
    // The name service describes the real machine, so it is asked only when root is empty. The
    // name is copied at once, since getgrgid may reuse its storage on the next call.
    if (m.root.empty())
        if (const group* g = ::getgrgid(gid)) return {g->gr_name, {}};
    return {};
}

// The ids are text in lower case and are compared exactly, so a new entry must be lower case too,
// and callers must lower theirs first.
struct KnownAdapter {
    const char* vendor;
    const char* product;
    const char* name;
};

// USB serial adapters seen on service benches.
const KnownAdapter KNOWN_ADAPTERS[] = {
    {"0403", "6001", "FTDI FT232R"}, {"0403", "6010", "FTDI FT2232"}, {"0403", "6011", "FTDI FT4232"},
    {"0403", "6014", "FTDI FT232H"}, {"0403", "6015", "FTDI FT-X"},   {"10c4", "ea60", "CP210x"},
    {"10c4", "ea70", "CP2105"},      {"1a86", "7523", "CH340"},       {"1a86", "5523", "CH341"},
    {"067b", "2303", "PL2303"},      {"067b", "23a3", "PL2303GC"},
};

// The pointer leads into the static table and stays valid; null means that the adapter is not
// listed.
const KnownAdapter* known_adapter(const std::string& vendor, const std::string& product) {
    for (const KnownAdapter& a : KNOWN_ADAPTERS)
        if (vendor == a.vendor && product == a.product) return &a;
    return nullptr;
}

// Linux: /sys/bus/usb/devices holds each USB device (1-2) and its interfaces
// (1-2:1.0); a serial driver puts a ttyUSBn or tty/ttyACMn in an interface.
bool has_serial_device(const PortMachine& m, const std::string& usb_device) {
    const std::string devices = under(m, "/sys/bus/usb/devices");
    for (const std::string& interface : folder_entries(devices)) {
        // The colon keeps device "1-2" from taking the interfaces of "1-21" for its own.
        if (interface.rfind(usb_device + ":", 0) != 0) continue;
        for (const std::string& entry : folder_entries(devices + "/" + interface))
            if (entry.rfind("tty", 0) == 0) return true;
    }
    return false;
}

// A udev rule of brltty's that names the adapter (ATTRS{idVendor}=="1a86",
// ATTRS{idProduct}=="7523", or ENV{PRODUCT}=="1a86/7523/*"), where udev reads rules.
std::string brltty_rule_for(const PortMachine& m, const std::string& vendor, const std::string& product) {
    // Folders are searched in this order and the first matching file ends the search.
    for (const char* folder : {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"}) {
        for (const std::string& name : folder_entries(under(m, folder))) {
            if (name.find("brltty") == std::string::npos) continue;
            for (const std::string& line : file_lines(under(m, std::string(folder) + "/" + name))) {
                const std::string text = lower(line);
                // Both ids anywhere in one line are enough, which covers the ATTRS and the PRODUCT
                // form alike. vendor and product must come in lower case, as the line has been
                // lowered. The path returned leaves out root, so it reads as it would on the
                // machine itself.
                if (text.find(vendor) != std::string::npos && text.find(product) != std::string::npos &&
                    text.rfind('#', 0) != 0)
                    return std::string(folder) + "/" + name;
            }
        }
    }
    return "";
}

// The USB vendor and product above a tty in /sys/class/tty, or empty.
std::pair<std::string, std::string> usb_ids_of_tty(const PortMachine& m, const std::string& tty) {
    char buffer[PATH_MAX];
    const std::string link = under(m, "/sys/class/tty/" + tty + "/device");
    // The link has to be resolved first: its own parent folders lie in /sys/class/tty, while the
    // ids lie above the folder it points to.
    if (!::realpath(link.c_str(), buffer)) return {};
    // Climbs one folder at a time until one has an idVendor, for example from 1-4/1-4:1.0/ttyUSB0
    // through 1-4/1-4:1.0 to 1-4. The size test ends the climb at the root folder.
    for (std::string d = buffer; d.size() > m.root.size() + 1; d = d.substr(0, d.find_last_of('/'))) {
        const std::string vendor = file_line(d + "/idVendor");
        if (!vendor.empty()) return {vendor, file_line(d + "/idProduct")};
    }
    return {};
}

bool is_usb_serial_name(const std::string& tty) { return tty.rfind("ttyUSB", 0) == 0 || tty.rfind("ttyACM", 0) == 0; }

}  // namespace

PortMachine this_port_machine() {
    PortMachine m;
    // The name stays empty when the user id has no password entry.
    if (const passwd* pw = ::getpwuid(::getuid())) m.user = pw->pw_name;
    // A call with size 0 only counts the groups. std::max keeps a failure's -1 from becoming a
    // huge vector size, and a second call that gives another number leaves the list out.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, groups.data()) == count) m.groups.assign(groups.begin(), groups.end());
    // POSIX leaves open whether getgroups includes the effective group. A duplicate does no harm,
    // as the list is only searched.
    m.groups.push_back(::getegid());
    return m;
}

std::string group_advice(const PortMachine& m, const std::string& device) {
    struct stat st {};
    if (::stat(under(m, device).c_str(), &st) != 0) return "";
    // Membership helps only when the group may both read and write: 0660 goes on, 0600 stops here.
    // Joining group 0 is never advised.
    if (!(st.st_mode & S_IRGRP) || !(st.st_mode & S_IWGRP) || st.st_gid == 0) return "";
    // The process already has the group, so something else stands in the way.
    if (std::find(m.groups.begin(), m.groups.end(), st.st_gid) != m.groups.end()) return "";
    const GroupEntry group = group_entry(m, st.st_gid);
    if (group.name.empty()) return "";
    // A process gets its groups at login, so a later entry in the group file does not reach it
    // yet. A group known only to the name service has no members here and gets the advice to join.
    if (std::find(group.members.begin(), group.members.end(), m.user) != group.members.end())
        return "log in again: " + m.user + " was added to group " + group.name + " after this login";
    return "join group " + group.name + ", then log in again";
}

std::vector<std::string> missing_adapter_advice(const PortMachine& m) {
    std::vector<std::string> advice;
    const std::string devices = under(m, "/sys/bus/usb/devices");
    for (const std::string& usb_device : folder_entries(devices)) {
        if (usb_device.find(':') != std::string::npos) continue;  // an interface
        const std::string vendor = lower(file_line(devices + "/" + usb_device + "/idVendor"));
        const std::string product = lower(file_line(devices + "/" + usb_device + "/idProduct"));
        const KnownAdapter* adapter = known_adapter(vendor, product);
        if (!adapter || has_serial_device(m, usb_device)) continue;
        std::string line = "USB serial adapter " + std::string(adapter->name) + " (" + vendor + ":" + product +
                           ") at USB " + usb_device + " has no serial device: ";
        // Both searches run only for a listed adapter without a tty; otherwise /proc and the rule
        // folders are not read.
        const bool runs = program_runs(m, "brltty");
        const std::string rule = brltty_rule_for(m, vendor, product);
        // Either sign is enough to name brltty. A rule with this adapter's ids gives "claims it",
        // the running daemon alone only "may have claimed it".
        if (runs || !rule.empty()) {
            line += "the braille daemon brltty ";
            line += runs && !rule.empty() ? "runs and its udev rule " + rule + " claims it"
                    : runs               ? "runs and may have claimed it"
                                         : "claims it (udev rule " + rule + ")";
            // udev lets a file in /etc/udev/rules.d replace one of the same name in the library
            // folders, and a link to /dev/null empties it. The link must therefore keep the found
            // rule's base name.
            line += "; remove brltty (sudo apt remove brltty) or mask its rule (sudo ln -s /dev/null "
                    "/etc/udev/rules.d/" +
                    (rule.empty() ? std::string("85-brltty.rules") : base_name(rule)) +
                    "), then plug the adapter in again";
        } else {
            line += "no driver took it (unplug it and plug it in again)";
        }
        advice.push_back(line);
    }
    return advice;
}

std::string modem_manager_warning(const PortMachine& m, const std::string& device) {
    const std::string tty = base_name(device);
    // The name is tested first, so /proc is searched only for ttyUSB and ttyACM devices.
    if (!is_usb_serial_name(tty) || !program_runs(m, "ModemManager")) return "";
    // Linux: /sys/class/tty/NAME/dev is "major:minor"; udev keeps its
    // properties of the device in /run/udev/data/cMAJOR:MINOR.
    const std::string numbers = file_line(under(m, "/sys/class/tty/" + tty + "/dev"));
    // The whole line must match, so a property with another value does not silence the warning.
    for (const std::string& line : file_lines(under(m, "/run/udev/data/c" + numbers)))
        if (line == "E:ID_MM_DEVICE_IGNORE=1") return "";
    const auto [vendor, product] = usb_ids_of_tty(m, tty);
    // Without USB ids the rule falls back to the kernel name, such as ttyUSB0, whose number can
    // change when adapters are plugged in again.
    const std::string match = vendor.empty() ? "KERNEL==\"" + tty + "\""
                                             : "ATTRS{idVendor}==\"" + vendor + "\", ATTRS{idProduct}==\"" + product + "\"";
    return device + ": ModemManager runs and may probe this port with modem commands; keep it off with the udev rule " +
           match + ", ENV{ID_MM_DEVICE_IGNORE}=\"1\" (in /etc/udev/rules.d/70-radio-adapter.rules, then plug the adapter in again)";
}

