// Every handle is opened with FILE_FLAG_OPEN_REPARSE_POINT, so that a link or
// a junction is opened itself, not followed, and is refused when its
// attributes say it is one; the folder the handle's final path names must be
// the folder's own. A name another program swaps meanwhile is then either the
// regular file inside the folder or refused. MoveFileExW replaces the name
// itself, never what a link there leads to.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "common/file_handle_windows.h"
#include "common/folder_files.h"
#include "common/lock_holders.h"
#include "common/lock_mark_windows.h"
#include "common/signal_wait.h"
#include "common/windows_text.h"

namespace {

void set_system_error(FileError* error, DWORD code) { set_file_error(error, file_error_of(code)); }

std::string inside(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

// The final path of a handle, without the "\\?\" the system puts before it.
std::wstring final_path_of(HANDLE h) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (n == 0) return L"";
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n + 1);
    }
}

bool same_folder(const std::wstring& file, const std::wstring& folder) {
    const auto slash = file.find_last_of(L'\\');
    if (slash == std::wstring::npos || folder.empty()) return false;
    std::wstring parent = file.substr(0, slash), own = folder;
    while (own.size() > 1 && own.back() == L'\\') own.pop_back();
    return CompareStringOrdinal(parent.c_str(), static_cast<int>(parent.size()), own.c_str(), static_cast<int>(own.size()),
                                TRUE) == CSTR_EQUAL;
}

std::wstring final_path_of_folder(const std::string& folder) {
    HANDLE h = CreateFileW(system_file_name(folder).c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return L"";
    std::wstring path = final_path_of(h);
    CloseHandle(h);
    return path;
}

// NAME opened as it is, never followed; refused unless it is a regular file
// of the folder itself. INVALID_HANDLE_VALUE with the error.
HANDLE open_regular(const std::string& folder, const std::string& name, DWORD access, FileError* error) {
    HANDLE h = CreateFileW(system_file_name(inside(folder, name)).c_str(), access, SHARE_ALL, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        set_system_error(error, GetLastError());
        return h;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    FileError refusal;
    if (!GetFileInformationByHandle(h, &info) || GetFileType(h) != FILE_TYPE_DISK)
        refusal = not_a_regular_file();
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        refusal = a_symbolic_link();
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        refusal = file_error_of_errno(EISDIR);
    else if (!same_folder(final_path_of(h), final_path_of_folder(folder)))
        refusal = a_symbolic_link();
    else
        return h;
    CloseHandle(h);
    set_file_error(error, refusal);
    return INVALID_HANDLE_VALUE;
}

FileIdentity identity_of_handle(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(h, &info) ? identity_from(info) : FileIdentity{};
}

bool read_from(HANDLE h, std::size_t max_bytes, std::vector<std::uint8_t>& content, FileError* error) {
    content.assign(max_bytes, 0);
    std::size_t got = 0;
    while (got < max_bytes) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(got);
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(max_bytes - got, 1u << 30));
        if (!ReadFile(h, content.data() + got, chunk, &n, &at)) {
            const DWORD code = GetLastError();
            if (code == ERROR_HANDLE_EOF) break;
            content.clear();
            set_system_error(error, code);
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    content.resize(got);
    return true;
}

// A save that was killed leaves its temporary; one that goes on has it open,
// shared with nobody, so that it cannot be deleted.
void remove_stale_temporaries(const std::string& folder, const std::string& name) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(system_file_name(inside(folder, name + ".*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string entry = utf8_of_wide(found.cFileName);
        if (is_temporary_of(entry, name) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            DeleteFileW(system_file_name(inside(folder, entry)).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

bool exists_in_folder(const std::string& folder, const std::string& name) {
    if (GetFileAttributesW(system_file_name(inside(folder, name)).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD code = GetLastError();
    return code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND;
}

bool read_in_folder(const std::string& folder, const std::string& name, std::size_t max_bytes,
                    std::vector<std::uint8_t>& content, FileError* error) {
    content.clear();
    HANDLE h = open_regular(folder, name, GENERIC_READ, error);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool read = read_from(h, max_bytes, content, error);
    CloseHandle(h);
    return read;
}

bool lock_and_read_in_folder(const std::string& folder, const std::string& name, std::size_t max_bytes,
                             LockedFile& file, FileError* error) {
    HANDLE h = open_regular(folder, name, GENERIC_READ, error);
    if (h == INVALID_HANDLE_VALUE) return false;
    if (!take_marked_lock(h)) {
        const DWORD code = GetLastError();
        set_file_error(error, code == ERROR_LOCK_VIOLATION
                                  ? in_use_by_another_program(programs_holding_file(inside(folder, name)))
                                  : file_error_of(code));
        CloseHandle(h);
        return false;
    }
    file.lock = FileLock(reinterpret_cast<FileLock::NativeHandle>(h), identity_of_handle(h));
    if (read_from(h, max_bytes, file.content, error)) return true;
    file.lock.release();
    return false;
}

bool put_in_folder(const std::string& folder, const std::string& name, const std::uint8_t* data, std::size_t size,
                   PutInPlace how, const LockedFile* file, FileError* error) {
    const std::wstring target = system_file_name(inside(folder, name));
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && how == PutInPlace::only_if_absent) {
        set_file_error(error, file_error_of_errno(EEXIST));
        return false;
    }
    if (exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        set_file_error(error, a_symbolic_link());
        return false;
    }
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
        set_file_error(error, (attributes & FILE_ATTRIBUTE_DIRECTORY) ? file_error_of_errno(EISDIR)
                                                                       : read_only_attribute_error());
        return false;
    }
    remove_stale_temporaries(folder, name);
    const SignalsHeld held;
    std::string temp;
    DWORD code = 0;
    // Made new (never through a link), shared with nobody while it is written.
    bool ok = write_temporary_beside(inside(folder, name), data, size, FILE_FLAG_OPEN_REPARSE_POINT, temp, code);
    if (!ok && temp.empty()) {
        set_system_error(error, code);
        return false;
    }
    FileError refusal;
    if (ok && file && file->lock.held()) {
        // The name must still be the file locked, not one another program put there.
        HANDLE now = open_regular(folder, name, 0, &refusal);
        ok = now != INVALID_HANDLE_VALUE && identity_of_handle(now) == file->lock.identity();
        if (now != INVALID_HANDLE_VALUE) {
            CloseHandle(now);
            if (!ok) refusal = {FileErrorKind::other, "another program replaced or removed it meanwhile"};
        }
    }
    const std::wstring wide_temp = system_file_name(temp);
    if (ok && how == PutInPlace::replace && exists) {
        // ReplaceFileW works while the lock's handle is open (a rename over
        // the file would be refused) and keeps the file's attributes; the
        // name was just seen to be the regular file locked, not a link.
        ok = ReplaceFileW(target.c_str(), wide_temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
             MoveFileExW(wide_temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!ok) refusal = file_error_of(GetLastError());
    } else if (ok) {
        // Without MOVEFILE_REPLACE_EXISTING the rename fails if anything appeared meanwhile.
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (how == PutInPlace::replace ? MOVEFILE_REPLACE_EXISTING : 0);
        ok = MoveFileExW(wide_temp.c_str(), target.c_str(), flags);
        if (!ok) refusal = file_error_of(GetLastError());
    } else if (refusal.text.empty()) {
        refusal = file_error_of(code);
    }
    if (!ok) {
        DeleteFileW(wide_temp.c_str());
        set_file_error(error, refusal);
    }
    return ok;
}
