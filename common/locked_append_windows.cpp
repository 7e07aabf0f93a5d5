// Appending a whole line under LockFileEx, as flock(2) does it on Linux.
#include "common/locked_append.h"

#include "common/lock_wait.h"
#include "common/signal_wait.h"
#include "common/windows_text.h"

namespace {

bool fail(FileError* error, DWORD code) {
    set_file_error(error, file_error_of(code));
    return false;
}

// Each folder above the file, outermost first; one that exists already is fine.
bool make_parent_folders(const std::string& path, FileError* error) {
    for (std::size_t slash = path.find_first_of("/\\", 1); slash != std::string::npos;
         slash = path.find_first_of("/\\", slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (folder.size() == 2 && folder[1] == ':') continue;  // the drive
        if (!CreateDirectoryW(system_file_name(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return fail(error, GetLastError());
    }
    return true;
}

// Runs on other ports hold the log's lock for the few microseconds of their append.
bool lock_within_a_second(HANDLE h, FileError* error) {
    return take_lock_within_a_second(
        [&] {
            OVERLAPPED whole{};
            if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
                return LockTry::taken;
            if (GetLastError() == ERROR_LOCK_VIOLATION) return LockTry::held_by_another;
            fail(error, GetLastError());
            return LockTry::failed;
        },
        error);
}

// Whether the file's last byte is something other than a newline: a line cut
// short by a program that did not cut it back, to be ended before the next.
bool ends_inside_a_line(HANDLE h, LONGLONG size) {
    LARGE_INTEGER last{};
    last.QuadPart = size - 1;
    char byte = '\n';
    DWORD got = 0;
    return size > 0 && SetFilePointerEx(h, last, nullptr, FILE_BEGIN) && ReadFile(h, &byte, 1, &got, nullptr) &&
           got == 1 && byte != '\n';
}

}  // namespace

bool append_line_locked(const std::string& path, const std::string& line, bool make_folders, FileError* error) {
    if (make_folders && !make_parent_folders(path, error)) return false;
    HANDLE h = CreateFileW(system_file_name(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(error, GetLastError());
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        set_file_error(error, not_a_regular_file());
        return false;
    }
    if (!lock_within_a_second(h, error)) {
        CloseHandle(h);
        return false;
    }
    // Under the lock the file's length is this run's to keep or to restore.
    LARGE_INTEGER size{};
    DWORD code = GetFileSizeEx(h, &size) ? 0 : GetLastError();
    const std::string whole = code == 0 && ends_inside_a_line(h, size.QuadPart) ? "\n" + line : line;
    {
        // A console stop meanwhile cannot leave half a line.
        SignalsHeld held;
        if (code == 0 && !SetFilePointerEx(h, size, nullptr, FILE_BEGIN)) code = GetLastError();
        for (std::size_t done = 0; code == 0 && done < whole.size();) {
            DWORD written = 0;
            if (!WriteFile(h, whole.data() + done, static_cast<DWORD>(whole.size() - done), &written, nullptr))
                code = GetLastError();
            done += written;
        }
        // A line written in part (a full disk) is taken back whole.
        if (code != 0 && SetFilePointerEx(h, size, nullptr, FILE_BEGIN)) SetEndOfFile(h);
    }
    CloseHandle(h);  // also ends the lock
    return code == 0 || fail(error, code);
}
