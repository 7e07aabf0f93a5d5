// Text at the Windows API: UTF-8 inside the tools, UTF-16 at the API, and the
// system's words for an error.
#pragma once

#include <windows.h>

#include <string>

#include "common/file_error.h"

std::wstring wide_of_utf8(const std::string& text);
std::string utf8_of_wide(const std::wstring& text);

// The name of a file as the file functions take it: the full name, and
// where that is 248 characters or more (beyond the old limits of a folder's
// and a file's name) in the long form "\\?\C:\..." or "\\?\UNC\server\...",
// which needs no setting of the system. A name already in a device's or
// the long form stays as given.
std::wstring system_file_name(const std::string& path);

// The system's text for an error code, in UTF-8, without the closing full stop.
std::string windows_error_text(DWORD error);
// Why a file operation failed, in the words the tools use on every platform
// ("Permission denied", "No such file or directory", "in use by another
// program"); the system's text for the errors without such words.
FileError file_error_of(DWORD error);
// A file whose Read-only attribute keeps it from being written, with how to clear it.
FileError read_only_attribute_error();
