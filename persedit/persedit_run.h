// The persedit run: personality files as TOML text and back, scripted edits,
// checks and differences.
#pragma once

#include <cstdio>

int run_persedit(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
