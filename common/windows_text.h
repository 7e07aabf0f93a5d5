// UTF-8 inside the tools, UTF-16 at the Windows API.
#pragma once

#include <string>

std::wstring wide_of_utf8(const std::string& text);
std::string utf8_of_wide(const std::wstring& text);
