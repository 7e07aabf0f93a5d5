// Which programs hold a file, for the words of a lock that was refused.
#pragma once

#include <string>

// The other programs that hold a lock on the file (POSIX), or have it open
// (Windows), as far as the system shows them: "radioprog (pid 4711)", more
// than one joined by ", "; empty when it shows none. This process is never
// among them.
std::string programs_holding_file(const std::string& path);
