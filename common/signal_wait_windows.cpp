// Console stops on Windows: SetConsoleCtrlHandler's handler runs on a thread
// of its own; it records the event, wakes the wait of the thread that owns the
// handlers (the run's), and then waits itself, so that the run puts the port
// and the console back before the process ends (a closed window gives it
// about five seconds).
#include "common/signal_wait_windows.h"

#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "common/console_output_windows.h"
#include "common/run_cleanup.h"
#include "common/signal_holds.h"

// Older MinGW headers lack it (Windows 10 1803 and later have it).
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

constexpr DWORD NO_EVENT = 0xFFFFFFFF;
std::atomic<DWORD> pending_event{NO_EVENT};
HANDLE run_thread = nullptr;  // the thread that owns the handlers, whose blocking reads a stop cancels

// What a console stop ends the process with, as Windows ends a console
// program that does not handle Ctrl-C.
constexpr UINT STATUS_CONTROL_C_EXIT_CODE = 0xC000013A;

HANDLE stop_event() {
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

// Set when the last save ends while a stop waits: the stop's own event stays
// set, so the owner waits for this one instead while a save holds the stop
// (and while it acts on the stop, when nothing sets it).
HANDLE holds_ended_event() {
    static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

// What the owner's waits wake for: the stop, the end of the saves that hold
// it, or, on any other thread, neither (nullptr).
HANDLE stop_wake_event() {
    if (!signals_owned_here()) return nullptr;
    return pending_event.load() != NO_EVENT && signals_held_back() ? holds_ended_event() : stop_event();
}

const char* name_of(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT: return "Interrupt (Ctrl-C)";
        case CTRL_BREAK_EVENT: return "Interrupt (Ctrl-Break)";
        case CTRL_CLOSE_EVENT: return "Hangup (console window closed)";
        default: return "Terminated (logoff or shutdown)";
    }
}

std::int64_t counter_frequency() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

// A timer for the waits of one thread: one thread's wait setting or
// cancelling it must not move or end another's. Where Windows has no
// high-resolution timer (before 10 1803) the system tick is set to 1 ms for
// the life of the process instead.
struct WaitTimer {
    HANDLE handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    WaitTimer() {
        if (handle) return;
        static std::once_flag one_ms_tick;
        std::call_once(one_ms_tick, [] { timeBeginPeriod(1); });
        handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    ~WaitTimer() { CloseHandle(handle); }
    WaitTimer(const WaitTimer&) = delete;
    WaitTimer& operator=(const WaitTimer&) = delete;
};

HANDLE wait_timer() {
    thread_local const WaitTimer timer;
    return timer.handle;
}

}  // namespace

BOOL WINAPI record_console_stop(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: break;
        default: return FALSE;
    }
    DWORD none = NO_EVENT;
    pending_event.compare_exchange_strong(none, event);
    SetEvent(stop_event());
    // The run ends the process once it has cleaned up; returning would let
    // Windows end it at once after a closed window. A read of a pipe cannot
    // wait for the event beside it: it is cancelled until the run looks.
    for (;;) {
        if (run_thread) CancelSynchronousIo(run_thread);
        Sleep(50);
    }
}

void ignore_write_signals() {
    // Windows has no signal for a closed pipe or a full disk: the write fails where it happens.
}

void install_cleanup_signal_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    stop_event();
    holds_ended_event();
    own_signals_on_this_thread();
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &run_thread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    SetConsoleCtrlHandler(record_console_stop, TRUE);
}

void act_on_pending_signal(RunCleanups& cleanups) {
    const DWORD event = pending_event.load();
    if (!signals_owned_here() || event == NO_EVENT) return;
    if (!begin_acting_on_signal()) return;  // a save holds it; its end wakes this thread
    cleanups.ending_signal_name = name_of(event);
    cleanups.ending_status = static_cast<int>(STATUS_CONTROL_C_EXIT_CODE);
    run_cleanups(cleanups);
    finish_console_output();
    ExitProcess(STATUS_CONTROL_C_EXIT_CODE);
}

// Windows has no signal mask: the count alone holds a stop back.
SignalsHeld::SignalsHeld() : outermost_(false), counted_(take_signal_hold()) {}

SignalsHeld::~SignalsHeld() {
    if (counted_ && give_signal_hold_back() && pending_event.load() != NO_EVENT) SetEvent(holds_ended_event());
}

std::int64_t monotonic_ns() {
    static const std::int64_t frequency = counter_frequency();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    // Whole seconds and the rest apart, so that the product cannot overflow.
    return now.QuadPart / frequency * 1000000000 + now.QuadPart % frequency * 1000000000 / frequency;
}

int wait_for_handles(RunCleanups& cleanups, const HANDLE* handles, int count, std::int64_t until_ns) {
    HANDLE all[5];
    int n = 0;
    for (int i = 0; i < count && i < 3; ++i) all[n++] = handles[i];
    const int stop_index = n;
    const HANDLE stop_wake = stop_wake_event();
    if (stop_wake) all[n++] = stop_wake;
    const int timer_index = n;
    DWORD backstop_ms = INFINITE;
    if (until_ns >= 0) {
        // Relative, in 100 ns units: an absolute due time would follow the wall clock.
        const std::int64_t left_ns = std::max<std::int64_t>(until_ns - monotonic_ns(), 0);
        LARGE_INTEGER due{};
        due.QuadPart = -std::max<std::int64_t>(left_ns / 100, 1);
        SetWaitableTimer(wait_timer(), &due, 0, nullptr, nullptr, FALSE);
        all[n++] = wait_timer();
        // The timer gives the end to the microsecond; the wait's own timeout,
        // a millisecond after it, ends the wait should the timer never fire
        // (a 20 ms pause of a test under Wine on a loaded machine once never ended).
        backstop_ms = static_cast<DWORD>(std::min<std::int64_t>(left_ns / 1000000 + 2, INFINITE - 1));
    }
    const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(n), all, FALSE, backstop_ms);
    if (until_ns >= 0) CancelWaitableTimer(wait_timer());
    const int index = result < WAIT_OBJECT_0 + static_cast<DWORD>(n) ? static_cast<int>(result - WAIT_OBJECT_0) : -1;
    act_on_pending_signal(cleanups);
    if (index < 0 || index == timer_index || (stop_wake && index == stop_index)) return -1;
    return index;
}

void sleep_until_monotonic_ns(RunCleanups& cleanups, std::int64_t when_ns) {
    while (monotonic_ns() < when_ns) wait_for_handles(cleanups, nullptr, 0, when_ns);
}

bool signal_arrived_within(std::int64_t span_ns) {
    if (pending_event.load() != NO_EVENT) return true;
    // A stop held back (a save in progress) does not end the pause, nor one on another thread than the owner.
    const DWORD span_ms = static_cast<DWORD>(std::max<std::int64_t>(span_ns / 1000000, 1));
    if (signals_owned_here() && !signals_held_back())
        WaitForSingleObject(stop_event(), span_ms);
    else
        Sleep(span_ms);
    return pending_event.load() != NO_EVENT;
}
