// What the Windows file code does with an open handle, written once for the
// files named by a path (file_system_windows.cpp) and those opened through
// their folder (folder_files_windows.cpp).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/file_system.h"

// A new, empty file BASE + six characters unique now + SUFFIX, open for
// writing and shared with nobody (flags added to its attributes).
HANDLE make_unique_file(const std::string& base, const std::string& suffix, std::string& made, DWORD& error,
                        DWORD flags = 0);

// Makes the save's temporary beside PATH ("PATH.XXXXXX", shared with nobody,
// flags added), writes the bytes and flushes them; false with the error code,
// and temp named when it was made (then to be removed).
bool write_temporary_beside(const std::string& path, const std::uint8_t* data, std::size_t size, DWORD flags,
                            std::string& temp, DWORD& code);

// A file open to others for everything, as POSIX files are.
inline constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileIdentity identity_from(const BY_HANDLE_FILE_INFORMATION& info);

// The lock's byte lies far beyond the end of any personality file: Windows
// locks are mandatory, and a lock on the file's own bytes would keep every
// other reader (persprint, say) from reading it.
inline constexpr DWORD LOCK_OFFSET_HIGH = 0x7FFFFFF0;
