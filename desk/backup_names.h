// The names of the backups the desk takes before a write, in the log's
// folder: when and on which port ("backup-20261225-234501-ttyUSB0.img"), and
// unique to each run and to each radio of a series: never a name another run
// of the desk was given, nor one of a file that is there.
#pragma once

#include <ctime>
#include <mutex>
#include <set>
#include <string>

inline constexpr const char* BACKUP_PREFIX = "backup-";

// The names given so far; the runs of several ports take theirs at once.
struct BackupNames {
    std::mutex lock;
    std::set<std::string> given;
};

// A fresh path in that folder for a backup of the radio on that port taken
// at that time: "-2" and on after the port when that name was given already
// or its file exists (two ports whose names differ only by "/" and "_", two
// radios in one second).
std::string fresh_backup_path(BackupNames& names, const std::string& folder, const std::string& device,
                              std::time_t when);
