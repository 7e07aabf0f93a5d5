// The programs that have a file open, from the Restart Manager (Wine's
// answers none).
#include "common/lock_holders.h"

#include <windows.h>

#include <restartmanager.h>

#include <filesystem>
#include <vector>

#include "common/utf8_path.h"
#include "common/windows_text.h"

std::string programs_holding_file(const std::string& path) {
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
        holders += (holders.empty() ? "" : ", ") + utf8_of_wide(found[i].strAppName) + " (pid " +
                   std::to_string(found[i].Process.dwProcessId) + ")";
    }
    RmEndSession(session);
    return holders;
}
