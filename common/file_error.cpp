#include "common/file_error.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

FileErrorKind kind_of_errno(int error_number) {
    switch (error_number) {
    case ENOENT:
        return FileErrorKind::missing;
    case EISDIR:
        return FileErrorKind::folder;
    case EEXIST:
        return FileErrorKind::exists;
    // A read-only file system counts as denied too; the words from strerror still tell the three
    // apart.
    case EACCES:
    case EPERM:
    case EROFS:
        return FileErrorKind::denied;
    default:
        return FileErrorKind::other;
    }
}

}  // namespace

FileError file_error_of_errno(int error_number) { return {kind_of_errno(error_number), std::strerror(error_number)}; }

std::string file_error_words(const FileError& error) {
    return error.remedy.empty() ? error.text : error.text + ": " + error.remedy;
}

FileError not_a_regular_file() { return {FileErrorKind::not_regular, "not a regular file"}; }

FileError in_use_by_another_program(const std::string& holders) {
    return {FileErrorKind::in_use, "in use by another program" + (holders.empty() ? "" : ": " + holders)};
}

void set_file_error(FileError* error, FileError what) {
    if (error) *error = std::move(what);
}
