// What the POSIX file code does with an open descriptor, written once for
// the files named by a path (file_system_posix.cpp) and those opened through
// their folder (folder_files_posix.cpp).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/file_system.h"

// Writes every byte (again after EINTR); false with errno set.
bool write_all(int fd, const std::uint8_t* data, std::size_t size);

// Whether the descriptor is a regular file; else the error (a folder, or a
// FIFO, a device and the like). st is its status.
bool is_regular_file(int fd, struct stat& st, FileError* error);

// Reads at most max_bytes from the descriptor's position on; false with the error.
bool read_up_to(int fd, std::size_t max_bytes, std::vector<std::uint8_t>& content, FileError* error);

FileIdentity identity_from(const struct stat& st);
