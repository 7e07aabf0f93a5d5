// persedit's run in-process, its standard output and error caught, files in
// a fresh folder.
#pragma once

#include "persedit/persedit_run.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include "common/file_io.h"
#include "examples/example_records.h"
#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

// Runs persedit inside the test process and hands back its exit status with all it wrote. Each run
// opens the two capture files again, emptied, so a Result holds that run's text alone, while
// personality files stay in dir from one run to the next.
class Persedit : public ::testing::Test {
protected:
    struct Result {
        int status;
        std::string out;
        std::string err;
    };
    Result run(std::vector<std::string> args) {
        std::vector<const char*> argv{"persedit"};
        for (const auto& a : args) argv.push_back(a.c_str());
        std::FILE* out = dir.stream("standard-output");
        std::FILE* err = dir.stream("standard-error");
        // Braced initialisers are evaluated left to right, so the run has finished before either
        // stream is read.
        Result r{run_persedit(static_cast<int>(argv.size()), argv.data(), out, err), read_stream(out), read_stream(err)};
        std::fclose(out);
        std::fclose(err);
        return r;
    }
    std::string unit7() {
        const std::string path = dir.file("UNIT7.PER");
        EXPECT_EQ(save_personality_file(path, unit7_record()), 1);
        return path;
    }
    void write_text(const std::string& path, const std::string& text) {
        write_bytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    TempDir dir;
};
