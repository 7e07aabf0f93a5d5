/*
 * Builds the read, change and save cycle of a file from the platform's locking, reading and atomic
 * writing. A LockedFile carries the lock from lock_and_read_file or lock_file_to_replace to
 * save_locked_file. A save puts a new file under the name while a lock stays with the old one, so
 * the lock's identity is compared with the name's after locking and again before saving.
 */
#include "common/file_io.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/utf8_path.h"

bool replace_file_atomically(const std::string& path, const std::uint8_t* data, std::size_t size, FileError* error) {
    return write_file_atomically(path, data, size, PutInPlace::replace, error);
}

bool create_file_atomically(const std::string& path, const std::uint8_t* data, std::size_t size, FileError* error) {
    return write_file_atomically(path, data, size, PutInPlace::only_if_absent, error);
}

bool lock_still_holds(const FileLock& lock, const std::string& path) {
    // held() must be asked too: an empty lock and a missing file both have the identity 0/0 and
    // would compare equal.
    return lock.held() && identity_of(path) == lock.identity();
}

namespace {

// Locks the file the name leads to now; an empty lock (without the error)
// when another program replaced the file between the open and the lock.
FileLock lock_current_file(const std::string& path, FileError* error, bool& replaced_meanwhile) {
    replaced_meanwhile = false;
    FileLock lock = lock_file(path, error);
    if (!lock.held() || lock_still_holds(lock, path)) return lock;
    replaced_meanwhile = true;
    return {};
}

}  // namespace

bool lock_file_to_replace(LockedFile& file, const std::string& path, FileError* error) {
    // Let go first: flock ties a lock to one open of the file, so a lock still held here would
    // refuse the new one.
    file.lock.release();
    file.content.clear();
    if (!can_replace_file(path, error)) return false;
    // A run that saved meanwhile renamed a new file into place: its lock on
    // the old one no longer keeps anyone off, so the new one is locked.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Success without a lock: there is no file yet to lock, so callers that need one must
        // check held().
        if (!file_exists(path)) return true;
        bool replaced = false;
        file.lock = lock_current_file(path, error, replaced);
        if (file.lock.held()) return true;
        if (!replaced) return false;
    }
    // Replaced in all three rounds: reported as in use rather than tried forever.
    set_file_error(error, in_use_by_another_program());
    return false;
}

bool lock_and_read_file(LockedFile& file, const std::string& path, std::size_t max_bytes, FileError* error) {
    if (!file_exists(path)) {
        set_file_error(error, file_error_of_errno(ENOENT));
        return false;
    }
    if (!lock_file_to_replace(file, path, error)) return false;
    if (!file.lock.held()) {  // removed in the meantime
        set_file_error(error, file_error_of_errno(ENOENT));
        return false;
    }
    // This opens the file a second time; closing that descriptor leaves an flock lock in force.
    if (read_file_prefix(path, max_bytes, FileOpenMode::read, file.content, error)) return true;
    file.lock.release();
    return false;
}

bool save_locked_file(LockedFile& file, const std::string& path, const std::uint8_t* data, std::size_t size,
                      FileError* error) {
    if (file.lock.held() && !lock_still_holds(file.lock, path)) {
        set_file_error(error, {FileErrorKind::other, "another program replaced or removed it meanwhile"});
        return false;
    }
    // Afterwards the lock is still on the old file, so a second save needs the file locked anew.
    return replace_file_atomically(path, data, size, error);
}

std::string name_in_other_case(const std::string& path) {
    const std::filesystem::path given = path_of_utf8(path);
    const std::string wanted = utf8_of_path(given.filename());
    const auto lower = [](std::string text) {
        // tolower is undefined for negative values, which UTF-8 bytes can be as plain char.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::error_code error;
    const std::filesystem::path folder = given.has_parent_path() ? given.parent_path() : ".";
    // With the error code, a folder that cannot be read ends the loop and gives an empty name
    // instead of throwing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = utf8_of_path(it->path().filename());
        if (name != wanted && lower(name) == lower(wanted))
            return given.has_parent_path() ? utf8_of_path(given.parent_path() / path_of_utf8(name)) : name;
    }
    return "";
}

std::string describe_file_error(const std::string& path, int error_number) {
    return path + ": " + std::strerror(error_number);
}
