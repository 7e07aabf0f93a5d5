// The persprint run: personality file in, report out.
#pragma once

#include <cstdio>

// Ends with a status of common/exit_status.h: done, report_failed, usage or failed.
int run_persprint(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
