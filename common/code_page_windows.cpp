// The ANSI code page that GetACP names, through MultiByteToWideChar.
#include "common/code_page.h"

#include <windows.h>

#include "common/windows_text.h"

bool utf8_of_ansi_code_page(std::string_view text, std::string& utf8, unsigned& code_page) {
    code_page = GetACP();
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
