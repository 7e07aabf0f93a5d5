/*
 * Plays a radio at the far end of a pseudo-terminal and answers what a tool sends, byte by byte.
 * Arriving bytes get a due time and are queued; when due, each goes through sim_receive, whose
 * reply is queued in the same way for the other direction. One Session holds both queues, the logs
 * and references to the options and the terminal, and pump_once moves everything in a single loop.
 * The command line and the image are settled before the terminal opens, so a bad option ends the
 * run before a device name is printed. After the loop, flush_and_close deals with what is still
 * queued.
 */
#include "sim/radiosim.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "common/file_io.h"
#include "common/signal_wait.h"
#include "common/timestamp.h"
#include "link/protocol.h"
#include "link/sim_radio.h"
#include "sim/sim_terminal.h"
#include "tool/command_line.h"

namespace {

// parse_options compares against these long names as plain strings, so an option added or renamed
// here needs the matching branch there; without one it would be accepted and have no effect.
const ToolInfo INFO = {
    "radiosim",
    "[OPTION]...",
    "A simulated radio on a pseudo-terminal. It prints the terminal's device\n"
    "name on standard output and then answers the radio tools on it:\n"
    "  radiosim --link /tmp/radio &  RADIO_COM1=/tmp/radio radioprog FILE\n"
    "The options from --silent on are faults, for tests.\n",
    {
        {.long_name = "image", .argument = "FILE",
         .help = "the radio's 256-byte memory (created zero-filled when missing, saved after each "
                 "accepted write block; a file of another size is refused)"},
        {.long_name = "type", .argument = "HH", .help = "type code it reports, hexadecimal (default 35)"},
        {.long_name = "software-version", .argument = "HH",
         .help = "software version it reports, hexadecimal (default 12)"},
        {.long_name = "commands", .argument = "FILE",
         .help = "append each command the radio takes to FILE, one a line"},
        {.long_name = "link", .argument = "PATH", .help = "put a symbolic link to the device at PATH"},
        {.long_name = "conversations", .argument = "N",
         .help = "end after N conversations closed with G9 (default: never)"},
        {.long_name = "no-line-timing", .help = "answer at once instead of at 1200 baud"},
        {.long_name = "trace", .argument = "FILE", .help = "append every byte in both directions to FILE"},
        {.long_name = "silent", .help = "never answer"},
        {.long_name = "echo-probe", .help = "echo the U probe before answering >"},
        {.long_name = "id-characters", .argument = "N", .help = "send only N characters of the G2 answer (0 to 4)"},
        {.long_name = "read-digits", .argument = "N", .help = "cut the G7 answer after N digits"},
        {.long_name = "no-read-end", .help = "no character after the 512 digits of G7"},
        {.long_name = "lowercase", .help = "hexadecimal letters in lower case"},
        {.long_name = "corrupt-write", .argument = "N", .help = "store image byte N inverted when it is written"},
        {.long_name = "corrupt-conversation", .argument = "K",
         .help = "--corrupt-write only in the K-th conversation (from 1)"},
        {.long_name = "hang-up-after", .argument = "N", .help = "close the line after N bytes received"},
    },
};

// The radio member is more than settings: it also carries the memory image, the fault switches and
// the running counters, and the session works on this one object for the whole run.
struct Options {
    std::string image_path;
    std::string link_path;
    std::string trace_path;
    std::string commands_path;
    int conversations = -1;
    bool line_timing = true;
    SimRadio radio;
};


// strtol reports overflow through errno, hence the reset first. The end pointer must have moved
// and must stand at the terminator, which refuses an empty text and trailing characters as in
// "35x". With base 16 and the range 0 to 255, "35" gives 53, while "100" gives 256 and is refused.
bool parse_number(const std::string& text, int base, long low, long high, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, base);
    return errno == 0 && end && *end == '\0' && end != text.c_str() && value >= low && value <= high;
}

Step parse_options(int argc, char** argv, Options& o) {
    CommandLine line;
    if (auto stop = parse_command_line(argc, argv, INFO, stdout, stderr, line)) return *stop;
    if (!line.operands.empty()) return usage_error(INFO, stderr, "no operands are taken: '" + line.operands[0] + "'");
    for (const auto& option : line.options) {
        const std::string& name = option.first;
        const std::string& value = option.second;
        // Takes the option's number into field when it is in range.
        auto number = [&value](long low, long high, int base, auto& field) {
            // The range is checked while the number is still a long, so the limits passed in must
            // fit the field's type, or the cast would change the value.
            long n = 0;
            if (!parse_number(value, base, low, high, n)) return false;
            field = static_cast<std::remove_reference_t<decltype(field)>>(n);
            return true;
        };
        bool ok = true;
        if (name == "image") o.image_path = value;
        else if (name == "commands") o.commands_path = value;
        else if (name == "link") o.link_path = value;
        else if (name == "trace") o.trace_path = value;
        else if (name == "type") ok = number(0, 255, 16, o.radio.type_code);
        else if (name == "software-version") ok = number(0, 255, 16, o.radio.software_version);
        else if (name == "conversations") ok = number(1, 1000000, 10, o.conversations);
        else if (name == "no-line-timing") o.line_timing = false;
        else if (name == "silent") o.radio.faults.silent = true;
        else if (name == "echo-probe") o.radio.faults.echo_probe = true;
        else if (name == "id-characters") ok = number(0, 4, 10, o.radio.faults.id_answer_characters);
        else if (name == "read-digits") ok = number(0, 512, 10, o.radio.faults.read_answer_digits);
        else if (name == "no-read-end") o.radio.faults.omit_read_end = true;
        else if (name == "lowercase") o.radio.faults.lowercase_digits = true;
        else if (name == "corrupt-write") ok = number(0, 255, 10, o.radio.faults.corrupt_write_offset);
        else if (name == "corrupt-conversation") ok = number(1, 1000000, 10, o.radio.faults.corrupt_conversation);
        else if (name == "hang-up-after") ok = number(0, 100000000, 10, o.radio.faults.hang_up_after_bytes);
        if (!ok) return usage_error(INFO, stderr, "--" + name + ": not a value it takes: '" + value + "'");
    }
    // An empty result tells the caller to go on; a filled one is the exit it must take.
    return {};
}

// A file the simulator appends lines to, flushed line by line; none for an empty path.
class LogFile {
public:
    // A log that cannot be opened is reported once and the run goes on without it, as line() then
    // does nothing.
    LogFile(const std::string& path, const char* what) : file_(path.empty() ? nullptr : std::fopen(path.c_str(), "a")) {
        if (!path.empty() && !file_) std::fprintf(stderr, "radiosim: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    }
    ~LogFile() {
        if (file_) std::fclose(file_);
    }
    // One object owns the open file; a copy would close it a second time.
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    void line(const std::string& text) {
        if (!file_) return;
        std::fprintf(file_, "%s\n", text.c_str());
        std::fflush(file_);
    }

private:
    std::FILE* file_;
};

// Byte 0x47 at 1200 baud ends its line with "0x47 G 1200 baud". A space, a control character or a
// byte from 0x7F up shows as a dot, so a traced line feed cannot split the line.
void trace_byte(LogFile& trace, const char* direction, std::uint8_t b, unsigned baud) {
    char text[64];
    std::snprintf(text, sizeof text, " radio %-4s 0x%02X %c %u baud", direction, b, (b > 0x20 && b < 0x7F) ? b : '.',
                  baud);
    trace.line(local_timestamp() + text);
}

// The speed the tool set on its side of the line; 1200 baud when unknown.
unsigned line_baud(const SimTerminal& terminal) {
    const unsigned baud = sim_terminal_baud(terminal);
    return baud ? baud : CONVERSATION_BAUD;
}

// True means the run may start. Without a path the image lives in memory only; a missing file is
// created from the image as it stands, so there is nothing to read back.
bool load_image(const std::string& path, RadioImage& image) {
    if (path.empty()) return true;
    std::vector<std::uint8_t> bytes;
    FileError error;
    if (!file_exists(path)) return replace_file_atomically(path, image.data(), image.size(), &error);
    // One byte more than an image is asked for, so a longer file shows itself without being read
    // whole: 257 bytes are reported as "more than 256", 100 bytes as 100.
    if (!read_file_prefix(path, image.size() + 1, FileOpenMode::read, bytes, &error)) {
        std::fprintf(stderr, "radiosim: %s: %s\n", path.c_str(), error.text.c_str());
        return false;
    }
    if (bytes.size() != image.size()) {
        // Most likely a personality file given by mistake: never overwrite it.
        std::fprintf(stderr, "radiosim: %s: not a radio image (%s bytes, not %zu); it is left as it is\n",
                     path.c_str(), bytes.size() > image.size() ? "more than 256" : std::to_string(bytes.size()).c_str(),
                     image.size());
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return true;
}

// The speed is kept with each byte because the tool can change its line speed while earlier bytes
// are still queued.
struct Pending {
    std::int64_t due_ns;
    std::uint8_t byte;
    unsigned baud;
};

// One run of the simulator: its options, its terminal, its logs and the bytes
// on their way, each with the time it is due.
struct Session {
    // The options and the terminal are only referred to, so both must outlive the session.
    Options& options;
    SimTerminal& terminal;
    LogFile trace;
    LogFile commands;
    std::deque<Pending> incoming, outgoing;
    // Due time of the latest byte queued in each direction; the next one is spaced from it, even
    // when it comes in a later call.
    std::int64_t last_in_ns = 0, last_out_ns = 0;
    bool finished = false;
};

// Bytes the tool sent reach the radio one character time apart, as on the wire.
void queue_from_tool(Session& s, const std::vector<std::uint8_t>& bytes) {
    const unsigned baud = line_baud(s.terminal);
    const std::int64_t arrived = monotonic_ns();
    for (const std::uint8_t b : bytes) {
        // After a pause the first byte is due at once, and each later one a character time T
        // behind its predecessor: three bytes read together at time t fall due at t, t + T and t +
        // 2T.
        const std::int64_t due =
            s.options.line_timing ? std::max(arrived, s.last_in_ns + character_time_ns(baud)) : arrived;
        s.last_in_ns = due;
        s.incoming.push_back({due, b, baud});
    }
}

void queue_answer(Session& s, const std::string& reply, std::int64_t now) {
    for (char c : reply) {
        // Here the character time is added even after a pause, since an answer's first character
        // also takes its time on the line: two characters queued at now on an idle line are due at
        // now + T and now + 2T.
        const std::int64_t due =
            s.options.line_timing ? std::max(now, s.last_out_ns) + character_time_ns(CONVERSATION_BAUD) : now;
        s.last_out_ns = due;
        s.outgoing.push_back({due, static_cast<std::uint8_t>(c), CONVERSATION_BAUD});
    }
}

// One byte reaches the radio: its answer is queued, a command logged, a
// written block saved, and the run finished after its conversations.
void radio_takes(Session& s, const Pending& in, std::int64_t now) {
    SimRadio& radio = s.options.radio;
    trace_byte(s.trace, "in", in.byte, in.baud);
    // What the byte brought about is read from the radio's counters, so they are noted before
    // sim_receive and compared after it.
    const int blocks_before = radio.blocks_written;
    const int commands_before = radio.commands_taken;
    const int ended_before = radio.conversations_ended;
    std::string reply;
    sim_receive(radio, in.byte, in.baud == NULL_PULSE_BAUD, reply);
    queue_answer(s, reply, now);
    if (radio.commands_taken != commands_before) s.commands.line(radio.last_command);
    const std::string& image_path = s.options.image_path;
    if (radio.blocks_written != blocks_before && !image_path.empty()) {
        FileError error;
        if (!replace_file_atomically(image_path, radio.image.data(), radio.image.size(), &error))
            std::fprintf(stderr, "radiosim: %s not saved: %s\n", image_path.c_str(), error.text.c_str());
    }
    // With the default of -1 the run never finishes here. Setting the flag leaves the last reply
    // in the queue, where flush_and_close finds it.
    if (radio.conversations_ended != ended_before && s.options.conversations > 0 &&
        radio.conversations_ended >= s.options.conversations)
        s.finished = true;
}

void send_due_answers(Session& s, std::int64_t now) {
    while (!s.outgoing.empty() && s.outgoing.front().due_ns <= now) {
        const std::uint8_t b = s.outgoing.front().byte;
        // A byte leaves the queue only after it was sent; one that could not be sent stays in
        // front, which keeps the order and lets the next pass try again.
        if (!send_to_tool(s.terminal, b)) break;
        trace_byte(s.trace, "out", b, CONVERSATION_BAUD);
        s.outgoing.pop_front();
    }
}

// Delivers what is due both ways, then sleeps until the next byte is due or
// the tool sends. False once the run should end.
bool pump_once(Session& s) {
    // One clock reading serves the whole pass. Input is handled before output, so that without
    // line timing an answer, due at now, leaves in the same pass.
    const std::int64_t now = monotonic_ns();
    while (!s.incoming.empty() && s.incoming.front().due_ns <= now) {
        const Pending in = s.incoming.front();
        s.incoming.pop_front();
        radio_takes(s, in, now);
    }
    send_due_answers(s, now);
    // A hang-up ends the loop only when the answers already queued are out.
    if (s.options.radio.hung_up && s.outgoing.empty()) return false;

    std::int64_t next = now + 1000000000;
    if (!s.incoming.empty()) next = std::min(next, s.incoming.front().due_ns);
    if (!s.outgoing.empty()) next = std::min(next, s.outgoing.front().due_ns);
    // Rounded up to whole milliseconds, because rounding down would wake too early and then spin
    // on waits of 0: 8,333,333 ns become 9 ms. A byte that could not be sent is overdue and can
    // make the difference negative, which the maximum turns into 0.
    const int wait_ms = static_cast<int>(std::max<std::int64_t>(0, (next - now + 999999) / 1000000));
    std::vector<std::uint8_t> received;
    const SimWake wake = wait_for_tool(s.terminal, s.finished ? 0 : wait_ms, received);
    queue_from_tool(s, received);
    return wake != SimWake::stop && !s.finished;
}

// What the radio still has to say goes out before the line closes.
void flush_and_close(Session& s) {
    // Each byte still waits for its own due time, so the line keeps its pace to the end; a radio
    // that has hung up sends nothing more.
    for (const Pending& out : s.outgoing) {
        if (s.options.radio.hung_up) break;
        if (s.options.line_timing) {
            const std::int64_t wait = out.due_ns - monotonic_ns();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
        }
        if (!send_to_tool(s.terminal, out.byte)) break;
    }
    close_sim_terminal(s.terminal, s.options.link_path);
}

}  // namespace

int run_radiosim(int argc, char** argv) {
    Options o;
    if (auto stop = parse_options(argc, argv, o)) return exit_code(*stop);
    if (!load_image(o.image_path, o.radio.image)) return exit_code(ExitStatus::not_started);
    SimTerminal terminal;
    std::string reason;
    if (!open_sim_terminal(terminal, o.link_path, &reason)) {
        std::fprintf(stderr, "radiosim: %s\n", reason.c_str());
        return exit_code(ExitStatus::not_started);
    }
    std::printf("%s\n", terminal.device.c_str());
    // Standard output to a pipe or a file is buffered, so without the flush a script waiting for
    // the device name would not see it while the simulator runs.
    std::fflush(stdout);
    // The logs are built in place, as they cannot be copied; the two empty braces are the queues.
    Session session{o, terminal, LogFile(o.trace_path, "trace"), LogFile(o.commands_path, "commands"), {}, {}};
    while (pump_once(session)) {
    }
    flush_and_close(session);
    return exit_code(ExitStatus::done);
}
