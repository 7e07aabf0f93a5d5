// The persprint run: personality file in, report out.
#pragma once

#include <cstdio>

// Exit statuses: 0 report written, 1 a file could not be read or written,
// 2 wrong command line.
int run_persprint(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
