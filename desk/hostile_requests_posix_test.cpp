// A symbolic link that leads out of the folder (Windows makes links only
// for an administrator or in developer mode, and Wine not at all), and the
// server's bounds measured with the process's own figures (Linux's
// /proc/self/statm; getrlimit and getrusage): a 64 MiB log, descriptors run out.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "tests/served_desk_fixture.h"
#include "tool/radio_programming.h"

namespace {

namespace http = boost::beast::http;

TEST_F(DeskTest, ASymbolicLinkOutOfTheFolderIsRefusedAndChangesNothing) {
    write_bytes(dir.file("outside.PER"), read_bytes(file("UNIT7.PER")));
    std::filesystem::create_symlink(dir.file("outside.PER"), file("OUT.PER"));
    const nlohmann::json changes = {{"channel.1.rx_freq_mhz", "155.025"}};
    const Hostile cases[] = {
        {"a save through the link", save_request({{"file", "OUT.PER"}, {"changes", changes}}), http::status::bad_request, "file"},
        {"a save as the link", save_request({{"file", "UNIT7.PER"}, {"changes", changes}, {"save_as", "OUT.PER"}}),
         http::status::bad_request, "save_as"},
        {"an upload over the link",
         {.method = http::verb::post, .target = "/api/upload", .body = R"({"name": "OUT.PER", "content_base64": "", "overwrite": true})"},
         http::status::bad_request, "name"},
        {"a download through the link", {.target = "/api/download?name=OUT.PER"}, http::status::bad_request, "name"},
    };
    expect_refused_changing_nothing(cases);
}

// A link to a file that does not exist yet, outside: nothing is made there.
TEST_F(DeskTest, ALinkToAMissingFileOutsideIsRefusedAsALinkAndNothingIsMadeThere) {
    write_bytes(dir.file("outside.PER"), read_bytes(file("UNIT7.PER")));
    std::filesystem::create_symlink(dir.file("made-outside.PER"), file("GHOST.PER"));
    const std::string unit7 = R"("file": "UNIT7.PER")";
    const Hostile cases[] = {
        {"New", {.method = http::verb::post, .target = "/api/new", .body = R"({"name": "GHOST.PER"})"}, http::status::bad_request, "name"},
        {"Duplicate", {.method = http::verb::post, .target = "/api/duplicate", .body = "{" + unit7 + R"(, "save_as": "GHOST.PER"})"}, http::status::bad_request, "save_as"},
        {"Save as", {.method = http::verb::post, .target = "/api/save", .body = "{" + unit7 + R"(, "save_as": "GHOST.PER", "overwrite": true})"}, http::status::bad_request, "save_as"},
        {"Upload", {.method = http::verb::post, .target = "/api/upload", .body = R"({"name": "GHOST.PER", "content_base64": "", "overwrite": true})"}, http::status::bad_request, "name"},
        {"Read into", {.method = http::verb::post, .target = "/api/radio", .body = R"({"operation": "read", "port": "simulated", "file": "GHOST.PER"})"}, http::status::bad_request, "file"},
    };
    expect_refused_changing_nothing(cases);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("made-outside.PER"))));
    for (const Hostile& c : cases)
        EXPECT_NE(json_of(send(c.request))["error"].get<std::string>().find("symbolic link"), std::string::npos) << c.what;
}

// The order is checked on a regular file; the name is swapped for a link to a
// personality outside while the run waits at its question, before the run
// saves into it: the run opens the name only through the folder and refuses
// the link.
// An image the desk programs from its folder is read through the folder: a
// name that is a link by then leads nowhere, where the tools, given the path,
// follow it.
TEST_F(DeskTest, AnImageOfTheFolderIsReadThroughItNeverThroughALink) {
    write_bytes(dir.file("outside.img"), std::vector<std::uint8_t>(256, 0));
    std::filesystem::create_symlink(dir.file("outside.img"), file("LINK.img"));
    RadioImage image{};
    const Step through_folder = load_image_file(file("LINK.img"), image, folder_path());
    ASSERT_TRUE(through_folder);
    EXPECT_NE(through_folder.outcome().line.find("symbolic link"), std::string::npos) << through_folder.outcome().line;
    const Step by_path = load_image_file(file("LINK.img"), image);
    EXPECT_TRUE(!by_path || by_path.outcome().line.find("symbolic link") == std::string::npos);
}

TEST_F(DeskTest, ANameSwappedForALinkWhileTheRunWaitsLeadsTheRunNowhereOutside) {
    const std::vector<std::uint8_t> outside = read_bytes(file("UNIT7.PER"));
    write_bytes(dir.file("outside.PER"), outside);
    ASSERT_EQ(post("/api/radio", {{"operation", "read"}, {"port", "simulated"}, {"file", "UHF460.PER"}}).result(),
              http::status::ok);
    bool swapped = false;
    const nlohmann::json events = follow_radio_run("simulated", [&](const nlohmann::json&) {
        if (!swapped) {
            std::filesystem::remove(file("UHF460.PER"));
            std::filesystem::create_symlink(dir.file("outside.PER"), file("UHF460.PER"));
            swapped = true;
        }
        return std::string("Y");
    });
    ASSERT_TRUE(swapped) << events.dump();
    const nlohmann::json& outcome = events.back();
    EXPECT_EQ(outcome["status"], 6) << outcome.dump();
    EXPECT_NE(outcome["line"].get<std::string>().find("symbolic link"), std::string::npos) << outcome.dump();
    EXPECT_EQ(read_bytes(dir.file("outside.PER")), outside);
    EXPECT_TRUE(std::filesystem::is_symlink(file("UHF460.PER")));
}

// The resident memory of this process now, in bytes (Linux).
std::size_t resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The sanitizers' build (address and undefined together): AddressSanitizer
// keeps freed memory aside (its quarantine, 256 MiB), so the bound on memory
// is the real build's; their checks open descriptors of their own, so the
// test that takes every descriptor runs in the real build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
constexpr bool SANITIZED = __has_feature(address_sanitizer);
#else
constexpr bool SANITIZED = false;
#endif

std::string get_request(const std::string& host, const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + SESSION_HEADER + ": " + DESK_SESSION +
           "\r\nConnection: close\r\n\r\n";
}

// The log within the desk's limit (64 MiB): its CSV goes out a part at a time
// while the desk answers other requests, in little memory.
TEST_F(ServedDesk, A64MiBLogGoesOutAsCsvInLittleMemoryWhileOtherRequestsAreAnswered) {
    {
        std::ofstream log(desk.run_log_path, std::ios::binary);
        const std::string line = R"({"tool":"radioprog","status":0,"file":")" + std::string(980, 'F') + "\"}\n";
        for (std::size_t written = 0; written < (64u << 20); written += line.size()) log << line;
    }
    const std::size_t before = resident_bytes();
    std::size_t most = before;
    Client csv(context);
    csv.keep_answer = false;
    const std::string csv_request = get_request(host(), "/api/runs.csv");
    start(csv, csv_request, false);
    while (!csv.done && csv.received < (1u << 20)) context.run_one();
    // Meanwhile: the page's other requests, each answered at once.
    for (int i = 0; i < 3 && !csv.done; ++i) {
        const auto asked = std::chrono::steady_clock::now();
        const std::string status = exchange(get_request(host(), "/api/status"));
        EXPECT_TRUE(status.starts_with("HTTP/1.1 200")) << status;
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1)) << "the status waited for the log";
        most = std::max(most, resident_bytes());
    }
    for (std::size_t polls = 0; !csv.done; ++polls) {
        context.run_one();
        if (polls % 1024 == 0) most = std::max(most, resident_bytes());
    }
    EXPECT_GT(csv.received, 64u << 20) << csv.answer;
    EXPECT_TRUE(csv.answer.starts_with("HTTP/1.1 200")) << csv.answer;
    if (!SANITIZED) {
        EXPECT_LT(most - before, 50u << 20) << "the desk held the log's answer in memory";
    }
}

// With no descriptor left, a connection waits in the queue: the server pauses
// instead of trying again at once (near idle meanwhile) and answers it once
// descriptors are free again.
TEST_F(ServedDesk, WhenDescriptorsRunOutTheServerStaysNearIdleAndAnswersOnceTheyAreBack) {
    if (SANITIZED) GTEST_SKIP() << "the sanitizers need descriptors of their own";
    // The client's socket first; then every descriptor taken (the sanitizers'
    // own checks need one too, so nothing of the test's runs meanwhile).
    Client client(context);
    const std::string request = get_request(host(), "/api/status");
    start(client, request, true);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = static_cast<rlim_t>(::dup(0)) + 64;  // a little above what is open now
    ::close(static_cast<int>(limit.rlim_cur - 64));
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    std::vector<int> fillers;
    fillers.reserve(64);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);

    rusage start_use{}, end_use{};
    ::getrusage(RUSAGE_THREAD, &start_use);
    context.run_for(std::chrono::milliseconds(500));
    ::getrusage(RUSAGE_THREAD, &end_use);
    const auto cpu = [](const rusage& u) {
        return std::chrono::seconds(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               std::chrono::microseconds(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    };
    for (int fd : fillers) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_LT(cpu(end_use) - cpu(start_use), std::chrono::milliseconds(150)) << "the accept loop spun";
    EXPECT_FALSE(client.done);
    run_until_done(client);
    EXPECT_TRUE(client.answer.starts_with("HTTP/1.1 200")) << client.answer;
}

}  // namespace
