// Appending a whole line under LockFileEx, as flock(2) does it on Linux.
#include "common/locked_append.h"

#include "common/signal_wait.h"
#include "common/windows_text.h"

namespace {

bool fail(std::string* reason, DWORD error) {
    if (reason) *reason = file_error_reason(error);
    return false;
}

// Each folder above the file, outermost first; one that exists already is fine.
bool make_parent_folders(const std::string& path, std::string* reason) {
    for (std::size_t slash = path.find_first_of("/\\", 1); slash != std::string::npos;
         slash = path.find_first_of("/\\", slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (folder.size() == 2 && folder[1] == ':') continue;  // the drive
        if (!CreateDirectoryW(system_file_name(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return fail(reason, GetLastError());
    }
    return true;
}

}  // namespace

bool append_line_locked(const std::string& path, const std::string& line, bool make_folders, std::string* reason) {
    if (make_folders && !make_parent_folders(path, reason)) return false;
    HANDLE h = CreateFileW(system_file_name(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(reason, GetLastError());
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        if (reason) *reason = "not a regular file";
        return false;
    }
    // The lock waits for a run on another port that is appending its own
    // line; a console stop meanwhile cannot leave half a line.
    SignalsHeld held;
    OVERLAPPED whole{};
    DWORD error = 0;
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) error = GetLastError();
    for (std::size_t done = 0; error == 0 && done < line.size();) {
        DWORD written = 0;
        if (!WriteFile(h, line.data() + done, static_cast<DWORD>(line.size() - done), &written, nullptr))
            error = GetLastError();
        done += written;
    }
    CloseHandle(h);  // also ends the lock
    return error == 0 || fail(reason, error);
}
