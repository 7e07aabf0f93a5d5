#include "tool/run_files.h"

#include "common/folder_files.h"
#include "common/utf8_path.h"

namespace {

std::string name_of(const std::string& path) { return utf8_of_path(path_of_utf8(path).filename()); }

}  // namespace

bool read_run_file(const std::string& folder, const std::string& path, std::size_t max_bytes, FileOpenMode mode,
                   std::vector<std::uint8_t>& content, FileError* error) {
    if (folder.empty()) return read_file_prefix(path, max_bytes, mode, content, error);
    return read_in_folder(folder, name_of(path), max_bytes, content, error);
}

FileLock lock_run_file(const std::string& folder, const std::string& path, FileError* error) {
    if (folder.empty()) return lock_file(path, error);
    LockedFile file;
    lock_and_read_in_folder(folder, name_of(path), 0, file, error);
    return std::move(file.lock);
}

bool put_run_file(const std::string& folder, const std::string& path, const std::uint8_t* data, std::size_t size,
                  PutInPlace how, FileError* error) {
    if (!folder.empty()) return put_in_folder(folder, name_of(path), data, size, how, nullptr, error);
    return how == PutInPlace::replace ? replace_file_atomically(path, data, size, error)
                                      : create_file_atomically(path, data, size, error);
}

bool load_run_personality(const std::string& folder, const std::string& path, PersonalityRecord& record,
                          PersonalityAccess access, std::string* reason) {
    if (folder.empty()) return load_personality_file(path, record, access, reason);
    record = PersonalityRecord{};
    std::vector<std::uint8_t> content;
    FileError error;
    // In a folder the file is only read: the lock the desk's order took has told that it may be written.
    if (!read_in_folder(folder, name_of(path), PERSONALITY_FILE_SIZE, content, &error)) {
        if (reason) *reason = error.text;
        return false;
    }
    record = parse_personality_content(content);
    return true;
}

bool save_run_personality(const std::string& folder, const std::string& path, const PersonalityRecord& record,
                          std::string* reason) {
    const PersonalityBytes bytes = serialize_personality(record);
    FileError error;
    if (put_run_file(folder, path, bytes.data(), bytes.size(), PutInPlace::replace, &error)) return true;
    if (reason) *reason = error.text;
    return false;
}
