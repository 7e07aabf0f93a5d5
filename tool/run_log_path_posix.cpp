#include <cstdlib>

#include "tool/run_log.h"

// The XDG base directory rules: $XDG_STATE_HOME, else ~/.local/state.
std::string default_run_log_path() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/radioprog/log.jsonl";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/radioprog/log.jsonl";
    return "";
}
