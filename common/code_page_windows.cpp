// The system locale's ANSI code page, through MultiByteToWideChar. Not GetACP:
// the programs' manifest makes UTF-8 their own code page.
#include "common/code_page.h"

#include <windows.h>

#include "common/windows_text.h"

bool utf8_of_ansi_code_page(std::string_view text, std::string& utf8, unsigned& code_page) {
    DWORD system_code_page = 0;
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&system_code_page), sizeof system_code_page / sizeof(WCHAR)) == 0)
        return false;
    code_page = system_code_page;
    if (code_page == CP_UTF8 || text.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length) != length)
        return false;
    utf8 = utf8_of_wide(wide);
    return true;
}
