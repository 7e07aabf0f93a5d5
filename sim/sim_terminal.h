// The simulator's end of the line that the tools open as a serial device: a
// pseudo-terminal on POSIX (sim/sim_terminal_posix.cpp); elsewhere a virtual
// null-modem pair would take its place. Each platform implements these once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SimTerminalHandles;  // the platform's own: descriptors, handles

struct SimTerminal {
    std::string device;  // the name the tools open
    std::unique_ptr<SimTerminalHandles> handles;

    SimTerminal();
    ~SimTerminal();  // closes what is still open
    SimTerminal(SimTerminal&&) noexcept;
    SimTerminal& operator=(SimTerminal&&) noexcept;
};

// Makes the line raw at 1200 baud and keeps the tools' end open, so that the
// line stays up between their runs; with a link path, a symbolic link (or
// what the platform has in its place) to the device is put there, replacing
// an older link. From here SIGINT and SIGTERM (Ctrl-C, Ctrl-Break) ask the
// simulator to stop instead of ending it. False with the reason.
bool open_sim_terminal(SimTerminal& terminal, const std::string& link_path, std::string* reason);

// The speed the tool set on its side of the line; 0 when it is not known.
unsigned sim_terminal_baud(const SimTerminal& terminal);

enum class SimWake { bytes, quiet, stop };
// Waits up to wait_ms (0: only looks) for bytes from the tool or a request to
// stop; bytes received are appended to received.
SimWake wait_for_tool(SimTerminal& terminal, int wait_ms, std::vector<std::uint8_t>& received);

// Sends one byte to the tool; false when the line is gone.
bool send_to_tool(SimTerminal& terminal, std::uint8_t byte);

// Waits until what was sent has left, then closes the line and removes the link.
void close_sim_terminal(SimTerminal& terminal, const std::string& link_path);
