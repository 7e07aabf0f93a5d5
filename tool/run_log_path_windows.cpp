#include <cstdlib>

#include "tool/run_log.h"

// Where Windows keeps a program's data for this user on this machine:
// %LOCALAPPDATA%\radioprog\log.jsonl (C:\Users\NAME\AppData\Local\...).
std::string default_run_log_path() {
    const char* local = std::getenv("LOCALAPPDATA");
    if (local && local[0] != '\0') return std::string(local) + "\\radioprog\\log.jsonl";
    return "";
}
