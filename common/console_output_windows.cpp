#include "common/console_output_windows.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/console_text.h"
#include "common/windows_text.h"

namespace {

// The process has one console and one pair of standard streams: this is the
// process's own, as the console-control handler's record is.
struct ConsoleOutput {
    HANDLE console = nullptr;  // where the text goes
    HANDLE pipe = nullptr;     // the end the thread reads
    HANDLE thread = nullptr;
    HANDLE flushed = nullptr;  // set by the thread when it has passed on all before a FLUSH_MARK
    CRITICAL_SECTION lock{};   // around the console's writes and the hold
    bool held = false;
    std::string held_text;
    std::vector<int> routed;  // the descriptors that write into the pipe
};
ConsoleOutput output;

// A byte that UTF-8 text never holds: flush_console_output sends it behind
// what was written, and the thread, on reaching it, says that all before it
// is out. (A stray 0xFF in the output, which the console could not show, is
// taken for it.)
constexpr char FLUSH_MARK = '\xFF';

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void write_on_console(const std::string& text) {
    const std::wstring wide = wide_of_utf8(text);
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        if (!WriteConsoleW(output.console, wide.data() + done, part, &written, nullptr) || written == 0) return;
        done += written;
    }
}

void pass_on(const std::string& text) {
    EnterCriticalSection(&output.lock);
    if (output.held)
        output.held_text += text;
    else
        write_on_console(text);
    LeaveCriticalSection(&output.lock);
}

DWORD WINAPI copy_to_console(void*) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(output.pipe, buffer, sizeof buffer, &got, nullptr)) break;  // every writer has gone
        pending.append(buffer, got);
        for (std::size_t mark = pending.find(FLUSH_MARK); mark != std::string::npos; mark = pending.find(FLUSH_MARK)) {
            pass_on(pending.substr(0, mark));
            pending.erase(0, mark + 1);
            SetEvent(output.flushed);
        }
        DWORD waiting = 0;
        if (!PeekNamedPipe(output.pipe, nullptr, 0, nullptr, &waiting, nullptr)) waiting = 0;
        const std::size_t ready = console_text_ready(pending, waiting > 0);
        if (ready == 0) continue;
        pass_on(pending.substr(0, ready));
        pending.erase(0, ready);
    }
    if (!pending.empty()) pass_on(pending);
    return 0;
}

void finish_at_exit() { finish_console_output(); }

// The stream's descriptor writes into the pipe; its handle for the Windows
// API stays the console, which the boxes draw on and a child process gets.
// The descriptor's own handle is closed when it is redirected: the console
// is kept through a copy. The copy, or null.
HANDLE route_into_pipe(int pipe_descriptor, int descriptor, DWORD standard, HANDLE console) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), console, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    _dup2(pipe_descriptor, descriptor);
    output.routed.push_back(descriptor);
    SetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), HANDLE_FLAG_INHERIT, 0);
    SetStdHandle(standard, copy);
    return copy;
}

}  // namespace

void start_console_output() {
    if (output.thread) return;
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    const bool out_is_console = is_console(out), err_is_console = is_console(err);
    if (!out_is_console && !err_is_console) return;
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, nullptr, 1 << 16)) return;
    const int pipe_descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(write_end), _O_BINARY);
    if (pipe_descriptor < 0) {
        CloseHandle(read_end);
        CloseHandle(write_end);
        return;
    }
    InitializeCriticalSection(&output.lock);
    output.flushed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    output.pipe = read_end;
    std::fflush(stdout);
    std::fflush(stderr);
    if (out_is_console) {
        output.console = route_into_pipe(pipe_descriptor, _fileno(stdout), STD_OUTPUT_HANDLE, out);
        // As on the console itself: each write goes out when it is made, in
        // order with standard error's.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    }
    if (err_is_console)
        if (HANDLE copy = route_into_pipe(pipe_descriptor, _fileno(stderr), STD_ERROR_HANDLE, err)) output.console = copy;
    _close(pipe_descriptor);
    output.thread = CreateThread(nullptr, 0, copy_to_console, nullptr, 0, nullptr);
    std::atexit(finish_at_exit);
}

void hold_console_output() {
    if (!output.thread) return;
    std::fflush(stdout);
    std::fflush(stderr);
    EnterCriticalSection(&output.lock);
    output.held = true;
    LeaveCriticalSection(&output.lock);
}

void release_console_output() {
    if (!output.thread) return;
    std::fflush(stdout);
    std::fflush(stderr);
    EnterCriticalSection(&output.lock);
    output.held = false;
    write_on_console(output.held_text);
    output.held_text.clear();
    LeaveCriticalSection(&output.lock);
}

void flush_console_output() {
    if (!output.thread || !output.flushed || output.routed.empty()) return;
    std::fflush(stdout);
    std::fflush(stderr);
    ResetEvent(output.flushed);
    if (_write(output.routed.front(), &FLUSH_MARK, 1) != 1) return;
    WaitForSingleObject(output.flushed, 5000);
}

void finish_console_output() {
    if (!output.thread) return;
    release_console_output();
    // Closing the pipe's writing ends lets the thread see the end of what came.
    for (const int descriptor : output.routed) _close(descriptor);
    output.routed.clear();
    // Bounded: a console paused by a selection holds its writes.
    WaitForSingleObject(output.thread, 5000);
    CloseHandle(output.thread);
    output.thread = nullptr;
}
