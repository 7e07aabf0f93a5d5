// Opening the technician's default browser on the desk's address: xdg-open on
// Linux (web_browser_posix.cpp), ShellExecuteW on Windows.
#pragma once

#include <string>

// Starts the browser and returns without waiting for it; false with the
// reason when it could not be started.
bool open_web_browser(const std::string& address, std::string& reason);
