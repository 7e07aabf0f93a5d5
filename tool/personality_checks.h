// What the radio operations check about their files before anything is
// touched: a personality file, one that may be saved, and one file named in
// two roles.
#pragma once

#include <string>
#include <vector>

#include "common/exit_status.h"
#include "common/file_io.h"

// Refuses a file that cannot be a personality (not a regular file, or a
// length no personality has: 872 bytes, or 871 with the last byte taken as 0)
// and, when a lock is given, one that another tool holds. Goes on when it may
// be used (or cannot be read at all: the caller says so), else stops with
// file_failed and the line that says why.
Step check_personality_file(const std::string& name, FileLock* lock, const std::string& folder = "");

// The personality file of a run that saves it: a personality no other tool
// holds (the lock is taken), whose save can be made in its folder. Stops with
// file_failed before the radio is touched; a file that cannot be written
// itself is said with its remedy and then with way_round (the tool's option
// that does without the save, or empty).
Step check_personality_to_save(const std::string& name, FileLock& lock, const std::string& way_round = "",
                               const std::string& folder = "");

// A file the command line names in one role and another (the log, the
// backup, the image, the personality file): each is written or read as what
// it is, so one file in two roles would be destroyed.
struct NamedFile {
    std::string name;  // empty: not given
    const char* role;  // "the log"
};
// "the log cannot be the personality file itself" for the first two that lead
// to the same file (by identity, also when neither exists yet); empty when
// none do.
std::string one_file_in_two_roles(const std::vector<NamedFile>& files);
