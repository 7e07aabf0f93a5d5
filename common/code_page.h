// Text in this system's ANSI code page (what Notepad calls ANSI), for a
// document that is not UTF-8.
#pragma once

#include <string>
#include <string_view>

// The text read in the system's ANSI code page, as UTF-8, and that code
// page's number (1252); false where the system has none (POSIX, where text is
// UTF-8) or the text is not in it.
bool utf8_of_ansi_code_page(std::string_view text, std::string& utf8, unsigned& code_page);
