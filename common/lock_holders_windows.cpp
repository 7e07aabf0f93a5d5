// The program that holds a file's lock: the one our tools mark beside the
// lock (common/lock_mark_windows.h), else those the Restart Manager finds
// with the file open (Wine's finds none).
#include "common/lock_holders.h"

#include <windows.h>

#include <restartmanager.h>

#include <filesystem>
#include <vector>

#include "common/file_handle_windows.h"
#include "common/lock_mark_windows.h"
#include "common/utf8_path.h"
#include "common/windows_text.h"

namespace {

std::string holder_words(const std::string& program, DWORD id) {
    return (program.empty() ? "a program" : program) + " (pid " + std::to_string(id) + ")";
}

// The program's file name, as Task Manager shows it ("radioprog.exe").
std::string program_of_process(DWORD id) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process) return "";
    WCHAR image[MAX_PATH * 4] = {};
    DWORD size = MAX_PATH * 4;
    const bool named = QueryFullProcessImageNameW(process, 0, image, &size);
    CloseHandle(process);
    return named ? utf8_of_wide(std::filesystem::path(std::wstring(image, size)).filename().wstring()) : "";
}

std::string marked_holder_of(const std::string& path) {
    const HANDLE h = CreateFileW(system_file_name(path).c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "";
    const DWORD id = marked_lock_holder(h);
    CloseHandle(h);
    return id == 0 || id == GetCurrentProcessId() ? "" : holder_words(program_of_process(id), id);
}

std::string holders_with_file_open(const std::string& path) {
    DWORD session = 0;
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    if (RmStartSession(&session, 0, key) != ERROR_SUCCESS) return "";
    std::error_code failed;
    const std::wstring name = std::filesystem::absolute(path_of_utf8(path), failed).wstring();
    LPCWSTR names[] = {name.c_str()};
    std::string holders;
    UINT needed = 0;
    UINT count = 0;
    DWORD reasons = 0;
    std::vector<RM_PROCESS_INFO> found;
    if (RmRegisterResources(session, 1, names, 0, nullptr, 0, nullptr) == ERROR_SUCCESS &&
        RmGetList(session, &needed, &count, nullptr, &reasons) == ERROR_MORE_DATA) {
        found.resize(needed);
        count = needed;
        if (RmGetList(session, &needed, &count, found.data(), &reasons) != ERROR_SUCCESS) count = 0;
    }
    for (UINT i = 0; i < count && i < found.size(); ++i) {
        if (found[i].Process.dwProcessId == GetCurrentProcessId()) continue;
        holders += (holders.empty() ? "" : ", ") +
                   holder_words(utf8_of_wide(found[i].strAppName), found[i].Process.dwProcessId);
    }
    RmEndSession(session);
    return holders;
}

}  // namespace

std::string programs_holding_file(const std::string& path) {
    const std::string marked = marked_holder_of(path);
    return marked.empty() ? holders_with_file_open(path) : marked;
}
