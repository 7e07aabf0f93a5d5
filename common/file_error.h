// Why a file could not be read, made, locked or written: the kind, for the
// code that acts on it, and the words, as a person reads them (the system's
// own, "Permission denied", where it gave any).
#pragma once

#include <string>

enum class FileErrorKind {
    missing,      // no file or folder of that name
    folder,       // a folder where a file is wanted
    not_regular,  // a FIFO, a device or another special file where a regular file is wanted
    no_reader,    // a FIFO that nobody reads
    exists,       // the name of a new file is taken
    in_use,       // another program holds the file's lock
    denied,       // this user may not
    other,        // anything else the system said
};

struct FileError {
    FileErrorKind kind = FileErrorKind::other;
    std::string text;
    // What a person can do about the file itself where the system's words do
    // not say it (a file its permissions or its Read-only attribute keep from
    // being written); empty otherwise.
    std::string remedy = {};
};

// The words a person reads: the text, and the remedy after it when there is one.
std::string file_error_words(const FileError& error);

// The error an errno value stands for, in the system's words.
FileError file_error_of_errno(int error_number);
// A special file where a regular file is wanted.
FileError not_a_regular_file();
// A file whose lock another program holds, with the holders when they are known
// ("radioprog (pid 4711)").
FileError in_use_by_another_program(const std::string& holders = "");
// Hands the error to the caller that asked for it (error may be nullptr).
void set_file_error(FileError* error, FileError what);
