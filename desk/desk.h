// The radio desk: one page on this machine over the package's operations.
// What one desk holds while it serves: its folder, its address, its key and
// the session the key was exchanged for, and where it keeps what it remembers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desk/backup_names.h"
#include "link/port.h"
#include "link/serial_port_list.h"

struct DeskRadios;  // the radio runs (desk/radio_runs.h)
struct DeskWorker;  // the server's thread for long work (desk/desk_server.h)
struct EventWaits;  // the requests held for a run's events (desk/event_waits.h)
struct RunCleanups;

struct Desk {
    std::string folder;         // the personality files and images it works on
    std::uint16_t port = 0;     // the port it listens on, on 127.0.0.1
    std::string key;            // in the address it prints, exchanged once for the session; empty once used
    std::string session;        // the secret the page sends in every request, known only to pages that brought a key
    std::string settings_path;  // what the desk remembers between runs (the port chosen); empty: nothing
    std::string run_log_path;   // the tools' run log it shows; empty: none
    // The ports of zel.ovr and RADIO_COM1/RADIO_COM2, as --list-ports marks them.
    std::function<std::vector<NamedPort>()> configured_ports;
    // The host's serial driver for one run, over that run's cleanups; unset:
    // only the simulated radio is reached.
    std::function<std::unique_ptr<PortDriver>(RunCleanups&)> host_ports;
    // The date stamp a programmed personality is given (MM/DD/YY); unset: today's.
    std::function<std::string()> today;
    std::shared_ptr<DeskRadios> radios;  // made with the first run
    std::shared_ptr<BackupNames> backups = std::make_shared<BackupNames>();  // given to the runs so far
    std::shared_ptr<DeskWorker> worker;  // made when the server starts
    std::shared_ptr<EventWaits> event_waits;  // made when the server starts
    bool quit = false;          // Quit was asked in the page: the server stops after answering
    std::FILE* err = stderr;    // where the outcome of a run the desk's end stopped is said
};
