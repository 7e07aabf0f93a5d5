// Whole-file reading and atomic replacement, with the system's reason on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class FileOpenMode { read, read_write };

// Reads at most max_bytes from the start of the file. Returns false (with the
// reason) when the file cannot be opened in the mode asked for or cannot be read.
bool read_file_prefix(const std::string& path, std::size_t max_bytes, FileOpenMode mode,
                      std::vector<std::uint8_t>& content, std::string* reason);

// Writes a temporary file beside the target, flushes it to disk and renames it
// over the target, keeping the permission bits of a target that existed. On
// any failure the target is untouched and the temporary removed.
bool replace_file_atomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                             std::string* reason);

bool file_exists(const std::string& path);

// "PATH: reason" in the form a person reads, from an errno value.
std::string describe_file_error(const std::string& path, int error_number);
