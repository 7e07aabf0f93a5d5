// Small reads of the machine's own files (/sys, /proc, /dev), shared by the
// serial device list and the diagnosis of what stands in the way of a device.
#pragma once

#include <string>
#include <vector>

// The names in a folder, without "." and "..", in order; none when it cannot be read.
std::vector<std::string> folder_entries(const std::string& folder);
// The first line of a file, without its line end; empty when it cannot be read.
std::string file_line(const std::string& path);
// Every line of a file.
std::vector<std::string> file_lines(const std::string& path);
