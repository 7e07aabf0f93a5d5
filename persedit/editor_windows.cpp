// The technician's editor on Windows: %VISUAL%, else %EDITOR%, else Notepad.
#include "persedit/editor.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "common/windows_text.h"

namespace {

// Always returns false, so a caller can report and return in one statement. The error comes in as
// a value because later Windows calls may change what GetLastError gives.
bool fail(std::string* reason, const std::string& what, DWORD error) {
    if (reason) *reason = what + file_error_of(error).text;
    return false;
}

}  // namespace

const char* const EDITOR_CHOICE_WORDS = "%VISUAL%, %EDITOR% or Notepad";

// CREATE_NEW refuses a name already in use, so an existing file is never opened or cut short. On
// success path names the closed file, ready for the editor; a file that could not be written whole
// is deleted again.
bool make_edit_file(const std::string& text, std::string& path, std::string* reason) {
    wchar_t folder[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH + 1, folder)) return fail(reason, "the folder for temporary files: ", GetLastError());
    // Readable by this user alone: a new file in the user's own temporary folder.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        // The mask keeps 24 bits, six hex digits. Attempts lie 104729 apart, and 99 * 104729 =
        // 10368171 is below 16777216, so for one tick count the hundred names all differ.
        std::snprintf(name, sizeof name, "persedit-%06lX.toml",
                      (GetCurrentProcessId() * 7919ul + GetTickCount() + attempt * 104729ul) & 0xFFFFFFul);
        // GetTempPathW ends the folder with a backslash, so the name follows directly.
        path = utf8_of_wide(folder) + name;
        HANDLE h = CreateFileW(wide_of_utf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            // Only a taken name is worth another attempt; any other error would meet the next name
            // too.
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return fail(reason, path + ": ", GetLastError());
        }
        DWORD written = 0;
        const bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                        written == text.size();
        // Read before CloseHandle and DeleteFileW, which may set an error of their own.
        const DWORD error = GetLastError();
        CloseHandle(h);
        if (ok) return true;
        DeleteFileW(wide_of_utf8(path).c_str());
        return fail(reason, path + ": ", error);
    }
    return fail(reason, path + ": ", ERROR_FILE_EXISTS);
}

bool run_editor(const std::string& path, RunCleanups&, std::string* reason) {
    const std::string editor = chosen_editor("notepad.exe");
    // The variable may hold arguments ("code --wait"): the file's name goes behind them.
    std::wstring command = wide_of_utf8(editor + " \"" + path + "\"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Ctrl-C goes to the editor alone while it runs.
    SetConsoleCtrlHandler(nullptr, TRUE);
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. With no program name given, the first word of the command is the program.
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                        &process);
    // Kept before SetConsoleCtrlHandler can change it.
    const DWORD start_error = GetLastError();
    // Starts at 1 so that a failed GetExitCodeProcess is not taken for an editor that ended well.
    DWORD status = 1;
    if (started) {
        // Waits for the started process alone: an editor that passes the file to a running window
        // and exits needs its own waiting option, as --wait.
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    SetConsoleCtrlHandler(nullptr, FALSE);
    if (!started) return fail(reason, "the editor could not be started: ", start_error);
    if (status == 0) return true;
    if (reason) *reason = "the editor '" + editor + "' ended with status " + std::to_string(status);
    return false;
}
