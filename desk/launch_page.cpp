#include "desk/launch_page.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/utf8_path.h"

std::string write_launch_page(const std::string& address, std::string& reason) {
    std::string path;
    std::FILE* file = create_private_page_file(path, reason);
    if (!file) return "";
    // The address is the desk's own (digits and hexadecimal): nothing in it needs escaping.
    const std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Radio desk</title>\n"
                             "<meta http-equiv=\"refresh\" content=\"0;url=" + address + "\"></head>\n"
                             "<body><p><a href=\"" + address + "\">Open the radio desk</a></p></body></html>\n";
    const bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size();
    if (std::fclose(file) != 0 || !written) {
        reason = path + ": could not be written";
        std::error_code ignored;
        std::filesystem::remove(path_of_utf8(path), ignored);
        return "";
    }
    return path;
}
