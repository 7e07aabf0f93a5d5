// POSIX systems have no ANSI code page: a document is UTF-8 or is refused.
#include "common/code_page.h"

bool utf8_of_ansi_code_page(std::string_view, std::string&, unsigned&) { return false; }
