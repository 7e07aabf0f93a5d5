// The page the browser is opened on: a file only this user may read (in the
// user's runtime folder) that forwards to the keyed address, so that the key
// is in no process's arguments, where any user of the machine could read it.
#pragma once

#include <cstdio>
#include <string>

// The file's path, or empty with the reason. The caller removes it at the end.
std::string write_launch_page(const std::string& address, std::string& reason);

// Platform side: a new file of this user's alone (mode 0600 on POSIX, in
// $XDG_RUNTIME_DIR when there is one; the user's temporary folder on Windows),
// open for writing; nullptr with the reason.
std::FILE* create_private_page_file(std::string& path, std::string& reason);

// The signal that asks a running desk for a fresh address (SIGUSR1 on POSIX,
// Ctrl-Break, SIGBREAK, in its console on Windows).
int fresh_address_signal();
