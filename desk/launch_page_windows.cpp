#include <csignal>
#include <cstdio>
#include <string>

#include "common/file_system.h"
#include "desk/launch_page.h"

std::FILE* create_private_page_file(std::string& path, std::string& reason) {
    // The user's own temporary folder: no other user reads what is made in it.
    FileError error;
    std::FILE* file = create_temporary_file("radiodesk-", ".html", path, &error);
    if (!file) reason = path + ": " + error.text;
    return file;
}

int fresh_address_signal() { return SIGBREAK; }
