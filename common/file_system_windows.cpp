// Files and locks on Windows: CreateFileW on UTF-16 names, FlushFileBuffers
// and ReplaceFileW or MoveFileExW for the atomic save, LockFileEx for the
// lock. Every file is opened in binary: the bytes are the same as on Linux.
#include "common/file_system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/file_handle_windows.h"
#include "common/lock_holders.h"
#include "common/lock_mark_windows.h"
#include "common/signal_wait.h"
#include "common/windows_text.h"

namespace {

void set_system_error(FileError* error, DWORD code) { set_file_error(error, file_error_of(code)); }

void set_errno_error(FileError* error, int number) { set_file_error(error, file_error_of_errno(number)); }

// A handle that closes itself.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE handle) : h(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    bool open() const { return h != INVALID_HANDLE_VALUE; }
};

// Opens a name for its attributes only (a folder too), never waiting.
HANDLE open_to_inspect(const std::string& path) {
    return CreateFileW(system_file_name(path).c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr);
}

FileKind kind_of_handle(HANDLE h) {
    switch (GetFileType(h)) {
        case FILE_TYPE_DISK: {
            BY_HANDLE_FILE_INFORMATION info{};
            if (!GetFileInformationByHandle(h, &info)) return FileKind::other;
            return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::folder : FileKind::regular;
        }
        case FILE_TYPE_PIPE: return FileKind::fifo;
        default: return FileKind::other;
    }
}

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

// The save's temporary beside the file: "NAME.XXXXXX", as on Linux.
HANDLE make_temporary_beside(const std::string& path, std::string& temp, DWORD& error, DWORD flags = 0) {
    return make_unique_file(path + ".", "", temp, error, flags);
}

}  // namespace

FileKind kind_of_file(const std::string& path) {
    if (path.empty()) return FileKind::missing;
    const Handle h(open_to_inspect(path));
    if (!h.open()) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileKind::missing : FileKind::other;
    }
    return kind_of_handle(h.h);
}

bool file_exists(const std::string& path) {
    if (path.empty()) return false;
    if (GetFileAttributesW(system_file_name(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD error = GetLastError();
    // Anything but "not there" means something of that name may exist.
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME;
}

FileIdentity identity_of(const std::string& path) {
    if (path.empty()) return {};
    const Handle h(open_to_inspect(path));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h.open() || !GetFileInformationByHandle(h.h, &info)) return {};
    return identity_from(info);
}

bool read_file_prefix(const std::string& path, std::size_t max_bytes, FileOpenMode mode,
                      std::vector<std::uint8_t>& content, FileError* error) {
    content.clear();
    const DWORD access = mode == FileOpenMode::read_write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const Handle h(CreateFileW(system_file_name(path).c_str(), access, SHARE_ALL, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.open()) {
        set_system_error(error, GetLastError());
        return false;
    }
    const FileKind kind = kind_of_handle(h.h);
    if (kind != FileKind::regular) {
        if (kind == FileKind::folder)
            set_errno_error(error, EISDIR);
        else
            set_file_error(error, not_a_regular_file());
        return false;
    }
    content.resize(max_bytes);
    std::size_t got = 0;
    while (got < max_bytes) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(max_bytes - got, 1u << 30));
        if (!ReadFile(h.h, content.data() + got, chunk, &n, nullptr)) {
            content.clear();
            set_system_error(error, GetLastError());
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    content.resize(got);
    return true;
}

std::FILE* open_file_to_append(const std::string& path, FileError* error) {
    HANDLE h = CreateFileW(system_file_name(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        set_system_error(error, GetLastError());
        return nullptr;
    }
    const FileKind kind = kind_of_handle(h);
    if (kind != FileKind::regular && kind != FileKind::fifo) {
        CloseHandle(h);
        set_file_error(error, not_a_regular_file());
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_APPEND | _O_BINARY | _O_WRONLY);
    if (fd < 0) {
        CloseHandle(h);
        set_errno_error(error, errno);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "ab");
    if (!file) {
        set_errno_error(error, errno);
        _close(fd);
    }
    return file;
}

std::FILE* create_temporary_file(const std::string& prefix, const std::string& suffix, std::string& path,
                                 FileError* error) {
    wchar_t folder[MAX_PATH + 1] = {};
    DWORD code = ERROR_PATH_NOT_FOUND;
    // The user's own temporary folder: no other user reads what is made in it.
    HANDLE h = GetTempPathW(MAX_PATH + 1, folder) ? make_unique_file(utf8_of_wide(folder) + prefix, suffix, path, code)
                                                   : INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE) {
        set_system_error(error, code);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_APPEND | _O_BINARY | _O_WRONLY);
    std::FILE* file = fd >= 0 ? _fdopen(fd, "ab") : nullptr;
    if (!file) {
        set_errno_error(error, errno);
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(h);
    }
    return file;
}

bool can_replace_file(const std::string& path, FileError* error) {
    if (path.empty()) {
        set_errno_error(error, ENOENT);
        return false;
    }
    const FileKind kind = kind_of_file(path);
    if (kind == FileKind::folder) {
        set_errno_error(error, EISDIR);
        return false;
    }
    if (kind != FileKind::missing && kind != FileKind::regular) {
        set_file_error(error, not_a_regular_file());
        return false;
    }
    // A read-only file (attrib +r) refuses the save, also to an administrator: said now, before the port.
    const DWORD attributes = GetFileAttributesW(system_file_name(path).c_str());
    if (kind == FileKind::regular && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        set_file_error(error, read_only_attribute_error());
        return false;
    }
    const FileKind folder = kind_of_file(folder_of(path));
    if (folder != FileKind::folder) {
        set_errno_error(error, folder == FileKind::missing ? ENOENT : ENOTDIR);
        return false;
    }
    // The save's temporary is made and removed: a name too long for it or a
    // folder this user may not write fail now, not after the radio was written.
    const SignalsHeld held;
    std::string temp;
    DWORD code = 0;
    HANDLE h = make_temporary_beside(path, temp, code, FILE_FLAG_DELETE_ON_CLOSE);
    if (h == INVALID_HANDLE_VALUE) {
        set_system_error(error, code);
        return false;
    }
    CloseHandle(h);
    return true;
}

bool write_file_atomically(const std::string& path, const std::uint8_t* data, std::size_t size, PutInPlace how,
                           FileError* error) {
    // Full names: ReplaceFileW finds the folder for its backup through them (Wine's fails on a bare name).
    const std::wstring target = system_file_name(path);
    const bool target_exists = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (target_exists && how == PutInPlace::only_if_absent) {
        set_errno_error(error, EEXIST);
        return false;
    }
    // A read-only file is refused here too, as opening it for writing would fail.
    if (!can_replace_file(path, error)) return false;
    // From here until the temporary is in place or removed, a console stop waits.
    const SignalsHeld held;
    std::string temp;
    DWORD code = 0;
    bool ok = write_temporary_beside(path, data, size, 0, temp, code);
    if (!ok && temp.empty()) {
        set_system_error(error, code);
        return false;
    }
    const std::wstring wide_temp = system_file_name(temp);
    if (ok && how == PutInPlace::replace && target_exists) {
        // ReplaceFileW keeps the old file's attributes and permissions; where
        // it cannot (another volume's rules), the rename over it does the save.
        ok = ReplaceFileW(target.c_str(), wide_temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                          nullptr) ||
             MoveFileExW(wide_temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!ok) code = GetLastError();
    } else if (ok) {
        // Without MOVEFILE_REPLACE_EXISTING the rename fails if a file appeared meanwhile.
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (how == PutInPlace::replace ? MOVEFILE_REPLACE_EXISTING : 0);
        ok = MoveFileExW(wide_temp.c_str(), target.c_str(), flags);
        if (!ok) code = GetLastError();
    }
    if (!ok) {
        DeleteFileW(wide_temp.c_str());
        set_system_error(error, code);
        return false;
    }
    return true;
}

bool names_same_file(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) return false;
    const FileIdentity a = identity_of(first);
    const FileIdentity b = identity_of(second);
    if (a != FileIdentity{} || b != FileIdentity{}) return a == b;
    // Neither exists: the same full name, letter case aside as Windows compares names.
    const std::wstring x = system_file_name(first), y = system_file_name(second);
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE) ==
           CSTR_EQUAL;
}

FileLock lock_file(const std::string& path, FileError* error) {
    HANDLE h = CreateFileW(system_file_name(path).c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        set_system_error(error, GetLastError());
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!take_marked_lock(h) || !GetFileInformationByHandle(h, &info)) {
        const DWORD code = GetLastError();
        CloseHandle(h);
        set_file_error(error, code == ERROR_LOCK_VIOLATION ? in_use_by_another_program(programs_holding_file(path))
                                                           : file_error_of(code));
        return {};
    }
    return FileLock(reinterpret_cast<FileLock::NativeHandle>(h), identity_from(info));
}

void FileLock::release() {
    // Closing the handle ends its lock.
    if (handle_ != NO_HANDLE) {
        clear_lock_mark(reinterpret_cast<HANDLE>(handle_));
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
    }
    handle_ = NO_HANDLE;
    identity_ = {};
}
