// persprint's run in-process, its standard output and error caught.
#pragma once

#include "persprint/report_run.h"
#include <gtest/gtest.h>
#include <filesystem>
#include "examples/example_records.h"
#include "tool/report.h"
#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

// Runs persprint in the test process and returns its status with both captured texts. Each call
// has its own folder for the two streams, removed when run returns.
struct RunResult {
    int status;
    std::string out, err;
};

inline std::string read_and_close(std::FILE* f) {
    std::string text = read_stream(f);
    std::fclose(f);
    return text;
}

inline RunResult run(std::vector<std::string> args) {
    // The program name goes in before any c_str() is taken, since inserting moves the strings.
    args.insert(args.begin(), "persprint");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    const TempDir streams("persprint-run");
    std::FILE* out = streams.stream("standard-output");
    std::FILE* err = streams.stream("standard-error");
    const int status = run_persprint(static_cast<int>(argv.size()), argv.data(), out, err);
    // Both streams are closed while the result is built, before the folder's destructor deletes
    // their files.
    return {status, read_and_close(out), read_and_close(err)};
}
