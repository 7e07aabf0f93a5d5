// A fresh folder per test, removed with everything in it afterwards.
#pragma once

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

class TempDir {
public:
    // A new name in the system's temporary folder, for this user alone (as
    // mkdtemp makes it); another run's folder of the same name is never taken.
    explicit TempDir(const std::string& prefix = "radiotest") {
        namespace fs = std::filesystem;
        std::random_device random;
        std::error_code error;
        const fs::path base = fs::temp_directory_path();
        do {
            char name[64];
            std::snprintf(name, sizeof name, "%s.%08x", prefix.c_str(), static_cast<unsigned>(random()));
            path_ = base / name;
        } while (!fs::create_directory(path_, error) && !error);
        fs::permissions(path_, fs::perms::owner_all, error);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // A stream to read back what a run wrote to its standard output or error,
    // on a file of this folder, emptied when opened. Not tmpfile(): that makes
    // its file in the temporary folder every process shares, and Wine's makes a
    // free name, deletes that file and opens the name again, so that two test
    // programs started together could write into one file.
    std::FILE* stream(const std::string& name) const { return std::fopen(file(name).c_str(), "w+b"); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
