#include "tool/program_start.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "common/console_output_windows.h"
#include "common/windows_text.h"

namespace {

UINT console_code_page_before = 0;

void restore_console_code_page() {
    if (console_code_page_before) SetConsoleOutputCP(console_code_page_before);
}

}  // namespace

// The narrow argv is in the ANSI code page, which cannot hold every name: the
// wide command line is taken instead.
ProgramArguments::ProgramArguments(int argc, char** argv) {
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) text_.push_back(utf8_of_wide(wide[i]));
        LocalFree(wide);
    } else {
        text_.assign(argv, argv + argc);
    }
    for (const std::string& argument : text_) pointers_.push_back(argument.c_str());
    pointers_.push_back(nullptr);
    // The bytes as the tools make them: no CR before each line feed, no end at a 0x1A.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    console_code_page_before = GetConsoleOutputCP();
    if (console_code_page_before && console_code_page_before != CP_UTF8) {
        SetConsoleOutputCP(CP_UTF8);
        std::atexit(restore_console_code_page);
    }
    start_console_output();
}
