// The one frame of a radio run, under every front end: radioprog and
// radioread run it on their thread, the desk on a worker thread of each run.
// The operation's own bookkeeping begun, the log entry, the port opened and
// closed around the operation, the words of a run stopped from outside and of
// the simulated radio, the outcome into the log. A front end brings the
// station (its port driver, its screen driver) and says the outcome its way.
#pragma once

#include <functional>
#include <string>

#include "common/exit_status.h"
#include "tool/station.h"

// One radio operation, ready for the frame: its files were checked before
// (tool/radio_operations.h builds these).
struct FrameOperation {
    // The file the run is about, as the lines of a stopped run name it.
    std::string personality;
    // The operation's bookkeeping as the run begins, before the port is
    // opened: the work a stopped run's words name, the file the log names
    // (also when the port cannot be opened). May be empty.
    std::function<void(Station& station)> begins;
    std::function<Outcome(Station& station)> run;
    // What the log names the run, also one that ends before the radio answers.
    LoggedOperation logged_as = LoggedOperation::none;
};

// What a front end adds to the frame, in the order the frame calls it.
class RunFrontEnd {
public:
    virtual ~RunFrontEnd() = default;
    // Before the port is opened: the screen started (and the tools' trace).
    // A stop ends the run there, logged.
    virtual Step run_begins(Station& station) = 0;
    // The cause when the front end asked the run to stop ("Quit in the page");
    // empty when it did not. Asked once the operation has returned.
    virtual std::string stop_cause() { return ""; }
    // The operation has returned; the port is still open.
    virtual void operation_ended(Station&) {}
    // The port is closed: the screen closed, the outcome (as said, with the
    // simulated radio's words) said. The log entry follows.
    virtual void run_ends(Station& station, const Outcome& said) = 0;
};

// Runs the operation on the station in the frame and gives the outcome as
// said: a stopped run's line says what it left, and a line of the simulated
// radio ends in "; no real radio was touched" (the log has its "simulated"
// field instead).
Outcome run_radio_frame(Station& station, const FrameOperation& operation, RunFrontEnd& front_end);
