// Another folder for the desk to serve, typed or one used before: the same
// confinement holds in it (every file of the views is opened through the
// desk's folder). The folders used are remembered, newest first.
#pragma once

#include <string>

#include "desk/desk.h"
#include "desk/desk_answer.h"

// {"folder", "used": [...]}: the folder served and those used before.
DeskAnswer desk_folders(const Desk& desk);

// Serves that folder from now on: a whole path to an existing folder, else
// refused and nothing changes.
DeskAnswer open_desk_folder(Desk& desk, const std::string& path);
