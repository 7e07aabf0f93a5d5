#include <windows.h>
#include <shellapi.h>

#include "common/windows_text.h"
#include "desk/web_browser.h"

bool open_web_browser(const std::string& address, std::string& reason) {
    // The default browser, as a double-click on a link starts it; it returns at once.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide_of_utf8(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return true;
    reason = "ShellExecuteW failed (" + std::to_string(static_cast<long long>(result)) + ")";
    return false;
}
