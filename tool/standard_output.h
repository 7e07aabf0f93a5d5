// What a tool prints on standard output, with a failed write said.
#pragma once

#include <cstdio>
#include <string>

// Writes the text on out and flushes it. False when it could not be written
// whole: said on err as "TOOL: standard output: REASON" (a full disk, the
// file-size limit), except for a closed pipe, which stays quiet: its reader
// (head, say) has all it wanted.
bool write_standard_output(const char* tool, const std::string& text, std::FILE* out, std::FILE* err);
