#include "common/windows_text.h"

#include <cerrno>

namespace {

// The errno value of the Windows errors a person meets with files; 0 for the others.
int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_PATHNAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_INVALID_NAME: return ENAMETOOLONG;
        default: return 0;
    }
}

}  // namespace

std::wstring wide_of_utf8(const std::string& text) {
    // The API reports a length of zero as an error, so empty text is answered before the call.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The length is passed explicitly, so n counts no terminating null and the string gets exactly
    // n characters.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    return wide;
}

std::string utf8_of_wide(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), n, nullptr, nullptr);
    return narrow;
}

std::wstring system_file_name(const std::string& path) {
    const std::wstring wide = wide_of_utf8(path);
    if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0) return wide;
    // With no buffer the call returns the size needed including the terminating null; the second
    // call returns the length without it, so the resize cuts the null off.
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    // A name the system cannot expand goes on as given, and the file function that takes it
    // reports the error.
    if (n == 0) return wide;
    std::wstring full(n, L'\0');
    full.resize(GetFullPathNameW(wide.c_str(), n, full.data(), nullptr));
    if (full.size() < MAX_PATH - 12) return full;
    // A share's name loses its two leading backslashes before the prefix: "\\server\share\a"
    // becomes "\\?\UNC\server\share\a".
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string windows_error_text(DWORD error) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast; it must go
    // back through LocalFree after the copy. Inserts are ignored because no arguments are passed
    // for them.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = n && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.'))
        wide.pop_back();
    if (wide.empty()) return "system error " + std::to_string(error);
    return utf8_of_wide(wide);
}

FileError file_error_of(DWORD error) {
    // Tested first because errno_of has no value for these two and they would end up with the
    // system's wording.
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return in_use_by_another_program();
    const int number = errno_of(error);
    return number ? file_error_of_errno(number) : FileError{FileErrorKind::other, windows_error_text(error)};
}

FileError read_only_attribute_error() {
    FileError denied = file_error_of_errno(EACCES);
    denied.remedy = "the file's Read-only attribute is set (clear it in the file's Properties, or with attrib -r)";
    return denied;
}
