/*
 * Matches one argument exactly against the two informational options and leaves what happens next
 * to the caller.
 */
#include "tool/tool_info.h"

#include <cstring>

bool answer_info_option(const char* argument, const ToolInfo& info, std::FILE* out) {
    // strcmp needs a real string, so null is answered as no option.
    if (!argument) return false;
    if (std::strcmp(argument, "--help") == 0) {
        std::fputs(info.help, out);
        // The leading newline makes a blank line only when the help text ends its own last line.
        if (info.environment) std::fprintf(out, "\nEnvironment:\n%s", info.environment);
        if (info.exit_statuses) std::fprintf(out, "\n%s", info.exit_statuses);
        return true;
    }
    if (std::strcmp(argument, "--version") == 0) {
        std::fprintf(out, "%s %s\n", info.name, RADIO_SUITE_VERSION);
        if (info.version_detail) std::fprintf(out, "%s\n", info.version_detail);
        return true;
    }
    return false;
}
