// The Radio and Fleet views' operations: what the page asks of the radio,
// checked before the port is touched (the file's name inside the folder, the
// file itself, the channel rules and what the radio would not hold, the
// field named), then handed to a run (desk/radio_runs.h) over the same
// operations as radioprog and radioread.
#pragma once

#include <string>

#include "desk/desk.h"
#include "desk/desk_answer.h"
#include "desk/desk_names.h"

struct RadioOrderRequest {
    RadioOperation operation = RadioOperation::identify;
    std::string port;  // the device, or "simulated"
    std::string file;  // the folder's file (the backup's name for program_backup)
    // Before each write the radio is read into an image in the log's folder.
    bool backup = true;
};

DeskAnswer start_radio_order(Desk& desk, const RadioOrderRequest& request);

// The backups the desk kept in the log's folder, newest first: {"folder", "backups": [names]}.
DeskAnswer list_backups(const Desk& desk);
