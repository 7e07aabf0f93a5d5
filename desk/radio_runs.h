// The desk's radio runs: each in the tools' run frame (tool/run_frame.h) on a
// worker thread of its own, over a Station on the port the page chose (the
// host's serial driver, or the desk's simulated radio, kept between runs),
// with the desk's screen. One run at a
// time per port; its events (boxes, questions, progress, each radio of a
// series, the outcome) are kept in order for the page, which asks for those
// after a cursor and answers the questions. A run goes on when the page is
// closed: its events and outcome stay until the next run on that port.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desk/desk.h"
#include "desk/desk_answer.h"
#include "tool/radio_command_line.h"
#include "tool/run_frame.h"
#include "tool/station.h"

// A port as the desk's lines name it: its device, or those words.
std::string port_words(const std::string& device);

// What the page asked of the radio, ready to run: nothing is left to check
// before the port.
struct RadioRunOrder {
    std::string device;  // the port's device, or "simulated"
    std::string what;    // the run as the page lists it ("Program UNIT7.PER")
    std::string backup;  // the image the radio is read into before it is written; empty: none
    bool writes = false;  // the run writes the radio: its read is followed by the write and the verification
    bool locks_file = false;  // the run holds the personality file's lock: it saves into it
    bool series = false;      // radio after radio (the Fleet view's)
    FrameOperation operation;
};

// Starts the run on its thread: {"run", "device"}, or 409 when a run is in
// progress on that port's device under any of its names (a link and its
// target are one port): "in use by this desk's run: Program UNIT7.PER on
// /dev/pts/3".
DeskAnswer start_radio_run(Desk& desk, RadioRunOrder order);

// The events of the run on that port from the cursor on:
// {"device", "port_words", "run", "what", "series", "started_at", "ended_at", "events": [...], "next", "ended", "outcome"};
// the outcome of a write that failed part-way names the backup taken before
// it ("backup", the file's name in the backups), when there is one;
// 404 when no run was started on it.
DeskAnswer radio_run_events(Desk& desk, const std::string& device, std::size_t after);

// A port whose run the page follows, and its cursor there.
struct FollowedRun {
    std::string device;
    std::size_t after = 0;
};

// The events of the run on each of those ports, in their order, as
// radio_run_events gives them with the port as asked ("port"): {"runs": [...]};
// a port with no run is {"port", "error"}.
DeskAnswer followed_runs_events(Desk& desk, const std::vector<FollowedRun>& followed);

// Every port's last run: {"runs": [{"device", "port_words", "run", "what", "series", "ended", "started_at",
// "ended_at" (local ISO 8601 times; ended_at empty while it runs), "outcome"}]}.
DeskAnswer radio_runs_now(Desk& desk);

// How a run in progress uses a personality file.
struct RunOnFile {
    std::string run;        // "Program UNIT7.PER on simulated"; empty: no run uses it
    bool locked = false;    // it holds the file's lock, to save into it
    bool programs = false;  // it programs radios from it (else it reads a radio into it, or compares)
};
RunOnFile radio_run_on_file(Desk& desk, const std::string& path);

// The run in progress that uses that personality file; empty when none does.
std::string radio_run_using(Desk& desk, const std::string& path);

// Each port of the port picker (desk/port_picker.h) with the desk's runs in
// progress on its device under any of its names: "desk_runs": [{"device", "what"}].
void mark_desk_runs_on_ports(Desk& desk, nlohmann::json& picker);

// The page's key for the question of that id the run on that port waits at:
// "Y", "N", "Enter" or "Esc"; 409, and nothing changes, when the run does not
// wait at that question.
DeskAnswer answer_radio_run(Desk& desk, const std::string& device, int question, const std::string& key);

// Waits until the run on that port has more than `after` events or has
// ended, at most `bound`: false when neither came.
bool wait_for_radio_events(Desk& desk, const std::string& device, std::size_t after, std::chrono::milliseconds bound);

// Whether followed_runs_events would answer anything new now: the run on one
// of those ports has more events than its cursor or has ended, or no run was
// started there.
bool radio_events_ready(Desk& desk, const std::vector<FollowedRun>& followed);

// Called with the port's device, from the run's thread, after each event a
// run keeps (its end too); quick, as the runs wait for it. Empty: none is.
void watch_radio_events(Desk& desk, std::function<void(const std::string& device)> changed);

// The page's Stop for the run in progress on that port: stopped as the
// desk's end stops it (below), its outcome saying what it left; 409 when no
// run goes on there.
DeskAnswer stop_radio_run(Desk& desk, const std::string& device);

// The desk's end, first step: asks every run in progress to stop, with that
// cause ("Quit in the page", "signal: Interrupt"). A write stops between two
// blocks, a read or a verification before its next character, a question
// waited at is answered as closed input answers it (N, Esc); the run then
// ends as it does on any failure, with its cleanups, and its outcome line
// says what it left, in a tool's words when a signal stops it ("stopped on
// ... with 3 of 8 blocks written (...): the radio now holds a partial
// personality; ..."). Returns at once.
void ask_radio_runs_to_stop(Desk& desk, const std::string& cause);

// The desk's end, second step: waits for each run to its end, and says the
// outcome line of each that was still in progress on err; returns those lines.
std::vector<std::string> finish_radio_runs(Desk& desk, std::FILE* err);

// The simulated radio that runs on "simulated" reach: what it holds stays
// from one run to the next, as a radio on the bench does.
struct SimLine;
SimLine& simulated_radio_line(Desk& desk);
