#include "desk/backup_names.h"

#include <cctype>

#include "common/file_system.h"
#include "common/local_time.h"
#include "common/utf8_path.h"

namespace {

// The port's device as a part of a file's name: what a name cannot hold becomes "_".
std::string port_in_name(const std::string& device) {
    std::string port = device.starts_with("/dev/") ? device.substr(5) : device;
    for (char& c : port)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
    return port;
}

}  // namespace

std::string fresh_backup_path(BackupNames& names, const std::string& folder, const std::string& device,
                              std::time_t when) {
    char stamp[32] = "";
    const LocalTime local = local_time_of(when);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local.fields);
    const std::string stem = std::string(BACKUP_PREFIX) + stamp + "-" + port_in_name(device);
    const auto path_of = [&](const std::string& name) { return utf8_of_path(path_of_utf8(folder) / (name + ".img")); };
    const std::lock_guard<std::mutex> held(names.lock);
    std::string path = path_of(stem);
    for (int n = 2; names.given.count(path) || file_exists(path); ++n) path = path_of(stem + "-" + std::to_string(n));
    names.given.insert(path);
    return path;
}
