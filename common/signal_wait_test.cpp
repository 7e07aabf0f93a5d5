#include "common/signal_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/file_io.h"
#include "common/run_cleanup.h"
#include "tests/environment_variable.h"
#include "tests/file_bytes.h"
#include "tests/stop_signal.h"
#include "tests/temp_dir.h"

namespace {

constexpr int SAVING_THREADS = 4;
const std::vector<std::uint8_t> CONTENTS[] = {std::vector<std::uint8_t>(872, 0x11),
                                              std::vector<std::uint8_t>(872, 0x22)};
// The folder of the saves, for the process that dies (on Windows the test's
// program run again, which makes none of its own).
constexpr const char* FOLDER_VARIABLE = "RADIO_TEST_SAVES_FOLDER";

std::string saved_file(const std::string& folder, int thread) {
    return folder + "/unit" + std::to_string(thread) + ".per";
}

// The owner's cleanup, which leaves its mark when the stop ends the run.
void leave_mark(void* folder) {
    const std::string mark = *static_cast<const std::string*>(folder) + "/mark";
    replace_file_atomically(mark, CONTENTS[0].data(), CONTENTS[0].size(), nullptr);
}

// Saves on several threads without end while a stop arrives: the owner of the
// handlers (this thread) acts on it in its wait only once no save holds it,
// with its own cleanups, and a save that would start then waits for the end.
[[noreturn]] void save_on_threads_until_a_stop_ends_the_run() {
    std::string folder = std::getenv(FOLDER_VARIABLE);
    RunCleanups cleanups;
    install_cleanup_signal_handlers();
    add_run_cleanup(cleanups, leave_mark, &folder);
    std::latch saved_twice(SAVING_THREADS);
    for (int t = 0; t < SAVING_THREADS; ++t)
        std::thread([&folder, &saved_twice, t] {
            for (int n = 0;; ++n) {
                const auto& content = CONTENTS[n % 2];
                replace_file_atomically(saved_file(folder, t), content.data(), content.size(), nullptr);
                if (n == 1) saved_twice.count_down();
            }
        }).detach();
    saved_twice.wait();
    deliver_stop_signal();
    sleep_until_monotonic_ns(cleanups, monotonic_ns() + std::int64_t{60} * 1000000000);
    std::abort();  // not ended by the stop
}

TEST(SignalWait, AStopDuringSavesOnSeveralThreadsWaitsForEverySaveAndEndsByTheOwnersCleanups) {
    std::optional<TempDir> dir;
    if (!std::getenv(FOLDER_VARIABLE)) {
        dir.emplace();
        set_environment_variable(FOLDER_VARIABLE, dir->path().string().c_str());
    }
    const std::string folder = std::getenv(FOLDER_VARIABLE);
    for (int attempt = 0; attempt < 5; ++attempt) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry);
        EXPECT_EXIT(save_on_threads_until_a_stop_ends_the_run(), ended_by_stop_signal, "");
        EXPECT_TRUE(std::filesystem::exists(folder + "/mark")) << "the owner's cleanups did not run";
        for (int t = 0; t < SAVING_THREADS; ++t) {
            const auto content = read_bytes(saved_file(folder, t));
            EXPECT_TRUE(content == CONTENTS[0] || content == CONTENTS[1]) << "thread " << t;
        }
        std::string entries;
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            entries += " " + entry.path().filename().string();
            ++count;
        }
        EXPECT_EQ(count, SAVING_THREADS + 1) << "a save was cut short:" << entries;
    }
    set_environment_variable(FOLDER_VARIABLE, nullptr);
}

// Each thread's pause is its own: a long one on another thread neither
// lengthens a short one nor leaves it without an end.
TEST(SignalWait, APauseOnAnotherThreadDoesNotMoveThisThreadsPauses) {
    constexpr std::int64_t SHORT_NS = 20000000, LONG_NS = std::int64_t{30} * 1000000000;
    // Shared with the long pause's thread, which is left to the end of the test program.
    const auto long_pause_begun = std::make_shared<std::latch>(1);
    const auto long_pause_ended = std::make_shared<std::atomic<bool>>(false);
    std::thread([long_pause_begun, long_pause_ended] {
        RunCleanups own;
        const std::int64_t until = monotonic_ns() + LONG_NS;
        long_pause_begun->count_down();
        sleep_until_monotonic_ns(own, until);
        *long_pause_ended = true;
    }).detach();
    long_pause_begun->wait();
    RunCleanups cleanups;
    for (int pause = 0; pause < 5; ++pause) sleep_until_monotonic_ns(cleanups, monotonic_ns() + SHORT_NS);
    EXPECT_FALSE(long_pause_ended->load()) << "the short pauses waited for the long one";
}

}  // namespace
