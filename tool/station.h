// Where the radio operations run: the link to the radio on its port, the
// screen the technician answers on, what a signal must undo, and the run log.
// The command-line tools build one inside their frame (tool_frame.h); any
// other front end builds its own over its own screen driver. The operations
// take a Station and a request and return an Outcome; they keep nothing.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "common/config.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/run_cleanup.h"
#include "link/link.h"
#include "screen/screen.h"
#include "tool/run_log.h"

// What a run changes, for the line said when a signal ends it.
enum class StationWork { none, programming, reading };

// What the station is doing now: read by the line said when a signal ends the
// run (or a front end that stops it), written only by the operations.
struct StationActivity {
    StationWork work = StationWork::none;
    std::string personality;  // the file the run is about, as the line names it
    FileIdentity personality_before;
    // A series: the prompt between two radios, and what the radios came to so
    // far ("2 radios programmed and verified").
    bool in_series = false;
    bool between_radios = false;
    std::string series_so_far;
};

struct Station {
    const char* tool = "";  // the tool's name in the log and in the lines it says
    Link link;
    ComPort port = ComPort::com1;
    bool simulated = false;  // the link is the built-in simulated radio's: no real radio is touched
    // Never null while an operation runs: every box, question and progress
    // step goes to this screen, and every wait acts on these cleanups.
    Screen* screen = nullptr;
    RunCleanups* cleanups = nullptr;
    // Told of each radio of a series as it ends, before the prompt for the
    // next: the command-line frame says its line on standard error.
    std::function<void(int number, const Outcome& outcome)> radio_done;
    // The log's warning, and the lines said when a signal ends the run.
    std::FILE* err = stderr;
    RunLog log;
    StationActivity activity;
};

// A station for that tool over the link (over a port driver), on that
// screen and with those cleanups: the link tells what it does on the screen,
// and puts the port back when a signal ends the run. Whoever runs the
// operations opens the port first (open_radio_port) and closes it after.
Station station_over(const char* tool, Link link, Screen& screen, RunCleanups& cleanups);

// The device of the station's port, for the outcome line.
std::string station_device(Station& station);
