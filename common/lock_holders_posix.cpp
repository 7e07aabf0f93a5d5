// The holders of a file's lock from /proc/locks. Linux only: macOS and the
// BSDs show no lock's owner, and would ask lsof (libproc) for who has the
// file open instead.
#include "common/lock_holders.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string program_name(const std::string& pid) {
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "a program" : name;
}

}  // namespace

std::string programs_holding_file(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "";
    // Each line: "1: FLOCK  ADVISORY  WRITE 4711 08:01:1835 0 EOF", the device's
    // numbers in hexadecimal; a waiter's line has "->" after the number.
    std::ifstream locks("/proc/locks");
    const std::string self = std::to_string(::getpid());
    std::string holders;
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, type, mode, access, pid, where;
        if (!(fields >> number >> type >> mode >> access >> pid >> where) || type == "->" || pid == self) continue;
        unsigned device_major = 0, device_minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &device_major, &device_minor, &inode) != 3) continue;
        if (device_major != major(st.st_dev) || device_minor != minor(st.st_dev) || inode != st.st_ino) continue;
        const std::string holder = program_name(pid) + " (pid " + pid + ")";
        if (holders.find(holder) != std::string::npos) continue;
        holders += (holders.empty() ? "" : ", ") + holder;
    }
    return holders;
}
