#include "desk/radio_runs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "common/file_system.h"
#include "common/run_cleanup.h"
#include "common/timestamp.h"
#include "common/utf8_path.h"
#include "desk/desk_link_events.h"
#include "desk/desk_screen.h"
#include "link/serial_port_list.h"
#include "link/transfer.h"
#include "link/sim_port.h"
#include "tool/radio_command_line.h"
#include "tool/simulated_radio_state.h"
#include "tool/tool_message.h"
#include "tool/write_question.h"

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

struct RadioRun {
    int number = 0;
    RadioRunOrder order;
    std::vector<json> events;
    bool ended = false;
    std::string started_at, ended_at;  // the local times, so that a page opened later says when
    json outcome;
    std::string outcome_line;  // said on standard error when the desk ends during the run
    DeskScreen screen;
    RunCleanups cleanups;
    std::atomic<bool> stop{false};  // the desk's end asked the run to stop while it was in progress
    std::string stop_cause;         // written before stop is set
    std::unique_ptr<PortDriver> driver;  // the host's, for a real port
    std::thread worker;
};

}  // namespace

struct DeskRadios {
    std::mutex lock;
    std::condition_variable changed;
    std::map<std::string, std::unique_ptr<RadioRun>> runs;  // by device: the last run on each port
    SimLine simulated = named_simulated_radio();  // what the simulated radio holds stays between runs
    std::string simulated_state;  // and is kept there for the next desk and the tools (tool/simulated_radio_state.h)
    std::FILE* err = stderr;      // where a state that cannot be read or kept is said
    int runs_started = 0;
    std::function<void(const std::string&)> watcher;  // told of each event kept, under the lock

    // With the lock held, once the run's event is kept.
    void changed_on(const std::string& device) {
        if (watcher) watcher(device);
    }

    static SimLine named_simulated_radio() {
        SimLine line;
        line.device_path = SIMULATED_RADIO_WORDS;
        line.open_problem = std::string(SIMULATED_RADIO_WORDS) + ": no such device";
        return line;
    }

    // Joins the workers while the mutex, the condition variable and the simulated line they use
    // still exist. The screen is cancelled so that a run waiting for a key does not hold up the
    // join, and a cause given earlier is kept.
    ~DeskRadios() {
        for (auto& [device, run] : runs) {
            if (!run->stop) run->stop_cause = "the desk ended";
            run->stop = true;
            cancel_desk_screen(run->screen);
            if (run->worker.joinable()) run->worker.join();
        }
    }
};

namespace {

// The desk's radios, made when first reached: the simulated radio holds what
// the tools' simulated radio was left with.
DeskRadios& radios_of(Desk& desk) {
    if (desk.radios) return *desk.radios;
    desk.radios = std::make_shared<DeskRadios>();
    DeskRadios& radios = *desk.radios;
    radios.err = desk.err;
    radios.simulated_state = simulated_radio_path(desk.run_log_path);
    if (const std::string warning = load_simulated_radio(radios.simulated.radio, radios.simulated_state); !warning.empty())
        say_warning(radios.err, "radiodesk", warning);
    return radios;
}

// What the line's speed gives for the transfers that follow this one in the
// run, in centiseconds.
std::int32_t line_cs_after(RunPhase phase, bool writes) {
    if (phase == RunPhase::read) return writes ? write_line_cs() + read_line_cs() : 0;
    return phase == RunPhase::write ? read_line_cs() : 0;
}

json event_of(const DeskScreenEvent& event, bool writes) {
    json shown = {{"kind", name_of(event.kind)}};
    switch (event.kind) {
    case RadioEventKind::box:
        shown.update({{"text", event.text}, {"second_line", event.second_line}, {"waits", event.waits}});
        break;
    case RadioEventKind::question:
        shown.update({{"asks", name_of(event.question.kind)},
                      {"id", event.question.id},
                      {"text", event.text},
                      {"second_line", event.second_line},
                      {"acknowledge", event.question.kind == QuestionKind::any_key}});
        // The page lists the changes of a write one by one under their count.
        if (!event.question.listed.empty())
            shown.update({{"listed", event.question.listed}, {"headline", changes_headline(event.question.listed.size())}});
        break;
    case RadioEventKind::answer:
        shown["text"] = event.text;
        break;
    case RadioEventKind::progress: {
        // The time left at the pace so far.
        const double left_cs =
            event.done > 0 ? static_cast<double>(event.elapsed_cs) * (event.total - event.done) / event.done : -1;
        shown.update({{"done", event.done},
                      {"total", event.total},
                      {"seconds_left", left_cs < 0 ? -1 : static_cast<int>(left_cs / 100 + 0.5)},
                      {"phase", name_of(event.phase)},
                      {"seconds", event.elapsed_cs / 100.0},
                      {"seconds_to_follow", line_cs_after(event.phase, writes) / 100.0}});
        break;
    }
    case RadioEventKind::radio:
    case RadioEventKind::outcome:
        break;  // the run's own, not the screen's
    }
    return shown;
}

json outcome_of(const Outcome& outcome) {
    return {{"status", static_cast<int>(outcome.status)},
            {"line", outcome.line},
            {"reason", outcome.reason},
            {"report", outcome.report}};
}

void publish(DeskRadios& radios, RadioRun& run, json event) {
    {
        const std::lock_guard<std::mutex> held(radios.lock);
        event["n"] = run.events.size();
        run.events.push_back(std::move(event));
        radios.changed_on(run.order.device);
    }
    radios.changed.notify_all();
}

// The desk's part of the frame: its screen, and the cause when the desk's
// end asked the run to stop.
class DeskFrontEnd final : public RunFrontEnd {
public:
    DeskFrontEnd(RadioRun& run, Screen& screen) : run_(run), screen_(screen) {}
    Step run_begins(Station&) override {
        start_screen(screen_);
        return {};
    }
    std::string stop_cause() override { return run_.stop ? run_.stop_cause : ""; }
    void run_ends(Station&, const Outcome&) override { close_screen(screen_); }

private:
    RadioRun& run_;
    Screen& screen_;
};

// The run itself, on its thread: the station over the port's driver or the
// simulated radio, in the tools' frame.
void run_radio(DeskRadios& radios, RadioRun& run, const std::string& run_log_path) {
    run.screen.publish = [&radios, &run](const DeskScreenEvent& event) {
        publish(radios, run, event_of(event, run.order.writes));
    };
    Screen screen = desk_screen(run.screen, run.cleanups);
    const bool simulated = run.order.device == SIMULATED_PORT;
    Station station = station_over("radiodesk", simulated ? sim_link(radios.simulated) : link_over(*run.driver), screen,
                                   run.cleanups);
    station.simulated = simulated;
    station.link.events = std::make_shared<DeskLinkEvents>(screen, run.screen);
    station.link.stop = &run.stop;
    if (!simulated) choose_port_device(station.link, station.port, run.order.device);
    station.radio_done = [&radios, &run](int number, const Outcome& outcome) {
        json radio = outcome_of(outcome);
        radio["kind"] = name_of(RadioEventKind::radio);
        radio["number"] = number;
        publish(radios, run, radio);
    };
    station.log.path = run_log_path;
    station.log.make_folders = true;
    DeskFrontEnd front_end(run, screen);
    Outcome outcome = run_radio_frame(station, run.order.operation, front_end);
    if (outcome.status == ExitStatus::port_failed) outcome.line += "; " + std::string(PORT_NEXT_STEP);
    const bool partly_written = outcome.status != ExitStatus::done && station.link.write_blocks_sent > 0;
    // What the operation held (the personality file's lock) is let go with it,
    // not when the next run on the port replaces this one.
    run.order.operation = {};
    if (simulated)
        if (const std::string warning = save_simulated_radio(radios.simulated.radio, radios.simulated_state);
            !warning.empty())
            say_warning(radios.err, "radiodesk", warning);
    json ended = outcome_of(outcome);
    ended["kind"] = name_of(RadioEventKind::outcome);
    // What the radio held before the write, offered to be programmed back.
    if (partly_written && !run.order.backup.empty() && file_exists(run.order.backup))
        ended["backup"] = utf8_of_path(path_of_utf8(run.order.backup).filename());
    {
        const std::lock_guard<std::mutex> held(radios.lock);
        ended["n"] = run.events.size();
        run.events.push_back(ended);
        run.outcome = ended;
        run.outcome_line = outcome.line;
        run.ended_at = iso8601_local_time();
        run.ended = true;
        radios.changed_on(run.order.device);
    }
    radios.changed.notify_all();
}

json summary_of(const RadioRun& run) {
    return {{"device", run.order.device},
            {"port_words", port_words(run.order.device)},
            {"run", run.number},
            {"what", run.order.what},
            {"series", run.order.series},
            {"ended", run.ended},
            {"started_at", run.started_at},
            {"ended_at", run.ended_at},
            {"outcome", run.outcome}};
}

}  // namespace

std::string port_words(const std::string& device) { return device == SIMULATED_PORT ? SIMULATED_RADIO_WORDS : device; }

namespace {

// Whether two of the page's port names reach one device: a link and its
// target are one port, so that the second run is not refused by the device's
// lock as if another program held it.
bool same_port(const std::string& first, const std::string& second) {
    if (first == second) return true;
    if (first == SIMULATED_PORT || second == SIMULATED_PORT) return false;
    return same_serial_device(first, second);
}

// Called with the runs' lock held: the run in progress on that port under
// any of its names, or null.
const RadioRun* run_in_progress_on(const DeskRadios& radios, const std::string& device) {
    for (const auto& [name, run] : radios.runs)
        if (!run->ended && same_port(name, device)) return run.get();
    return nullptr;
}

}  // namespace

DeskAnswer start_radio_run(Desk& desk, RadioRunOrder order) {
    DeskRadios& radios = radios_of(desk);
    std::unique_lock<std::mutex> held(radios.lock);
    if (const RadioRun* holder = run_in_progress_on(radios, order.device))
        return refused(http::status::conflict,
                       port_words(order.device) + ": in use by this desk's run: " + holder->order.what + " on " +
                           port_words(holder->order.device) + "; wait for it to end",
                       "port");
    auto found = radios.runs.find(order.device);
    if (found != radios.runs.end()) {
        // Its thread has said its last event: it ends at once.
        std::unique_ptr<RadioRun> finished = std::move(found->second);
        radios.runs.erase(found);
        held.unlock();
        finished->worker.join();
        held.lock();
    }
    auto run = std::make_unique<RadioRun>();
    run->number = ++radios.runs_started;
    run->started_at = iso8601_local_time();
    run->order = std::move(order);
    if (run->order.device != SIMULATED_PORT) {
        if (!desk.host_ports)
            return refused(http::status::conflict, run->order.device + ": this desk reaches no serial port", "port");
        run->driver = desk.host_ports(run->cleanups);
    }
    RadioRun& started = *run;
    const std::string device = run->order.device;
    radios.runs[device] = std::move(run);
    started.worker = std::thread(run_radio, std::ref(radios), std::ref(started), desk.run_log_path);
    return {http::status::ok, {{"run", started.number}, {"device", device}}};
}

// The caller passes back the last "next" as after: with 3 events, after = 1 gives events 1 and 2
// and next = 3. An after at or past the end gives an empty list.
DeskAnswer radio_run_events(Desk& desk, const std::string& device, std::size_t after) {
    DeskRadios& radios = radios_of(desk);
    const std::lock_guard<std::mutex> held(radios.lock);
    const auto found = radios.runs.find(device);
    if (found == radios.runs.end()) return refused(http::status::not_found, device + ": no run on this port", "port");
    const RadioRun& run = *found->second;
    json answer = summary_of(run);
    json events = json::array();
    for (std::size_t i = after; i < run.events.size(); ++i) events.push_back(run.events[i]);
    answer["events"] = events;
    answer["next"] = run.events.size();
    return {http::status::ok, answer};
}

DeskAnswer followed_runs_events(Desk& desk, const std::vector<FollowedRun>& followed) {
    json runs = json::array();
    for (const FollowedRun& port : followed) {
        json answer = radio_run_events(desk, port.device, port.after).body;
        answer["port"] = port.device;
        runs.push_back(std::move(answer));
    }
    return {http::status::ok, {{"runs", runs}}};
}

DeskAnswer radio_runs_now(Desk& desk) {
    DeskRadios& radios = radios_of(desk);
    const std::lock_guard<std::mutex> held(radios.lock);
    json runs = json::array();
    for (const auto& [device, run] : radios.runs) runs.push_back(summary_of(*run));
    return {http::status::ok, {{"runs", runs}}};
}

RunOnFile radio_run_on_file(Desk& desk, const std::string& path) {
    DeskRadios& radios = radios_of(desk);
    const std::lock_guard<std::mutex> held(radios.lock);
    for (const auto& [device, run] : radios.runs)
        if (!run->ended && !run->order.operation.personality.empty() &&
            names_same_file(run->order.operation.personality, path))
            return {run->order.what + " on " + port_words(device), run->order.locks_file, run->order.writes};
    return {};
}

std::string radio_run_using(Desk& desk, const std::string& path) { return radio_run_on_file(desk, path).run; }

void mark_desk_runs_on_ports(Desk& desk, json& picker) {
    DeskRadios& radios = radios_of(desk);
    const std::lock_guard<std::mutex> held(radios.lock);
    for (json& port : picker["ports"]) {
        json runs = json::array();
        if (port["unusable"].get<std::string>().empty())
            for (const auto& [device, run] : radios.runs)
                if (!run->ended && same_port(device, port["path"].get<std::string>()))
                    runs.push_back({{"device", device}, {"what", run->order.what}});
        if (!runs.empty() && port["held"].get<bool>()) {
            // The lock the list found is this desk's own.
            port["held"] = false;
            std::string line = port["line"].get<std::string>();
            if (const std::size_t at = line.find(HELD_WORDS); at != std::string::npos)
                line.replace(at, std::strlen(HELD_WORDS), "held by this desk's run");
            port["line"] = line;
        }
        port["desk_runs"] = runs;
    }
}

DeskAnswer answer_radio_run(Desk& desk, const std::string& device, int question, const std::string& key) {
    static const std::map<std::string, std::int16_t> keys = {{"Y", 'Y'}, {"N", 'N'}, {"Enter", 0}, {"Esc", KEY_ESCAPE}};
    const auto given = keys.find(key);
    if (given == keys.end()) return refused(http::status::bad_request, "key must be Y, N, Enter or Esc", "key");
    DeskRadios& radios = radios_of(desk);
    const std::lock_guard<std::mutex> held(radios.lock);
    const auto found = radios.runs.find(device);
    if (found == radios.runs.end() || found->second->ended)
        return refused(http::status::conflict, device + ": no run waits for an answer", "port");
    if (!answer_desk_screen(found->second->screen, question, given->second))
        return refused(http::status::conflict, device + ": the run does not wait at question " + std::to_string(question),
                       "question");
    return {http::status::ok, {{"answered", key}, {"question", question}}};
}

namespace {

// Called with the runs' lock held.
bool has_news(const DeskRadios& radios, const std::string& device, std::size_t after) {
    const auto found = radios.runs.find(device);
    return found != radios.runs.end() && (found->second->ended || found->second->events.size() > after);
}

}  // namespace

bool wait_for_radio_events(Desk& desk, const std::string& device, std::size_t after, std::chrono::milliseconds bound) {
    DeskRadios& radios = radios_of(desk);
    std::unique_lock<std::mutex> held(radios.lock);
    return radios.changed.wait_for(held, bound, [&] { return has_news(radios, device, after); });
}

bool radio_events_ready(Desk& desk, const std::vector<FollowedRun>& followed) {
    DeskRadios& radios = radios_of(desk);
    const std::lock_guard<std::mutex> held(radios.lock);
    return std::any_of(followed.begin(), followed.end(), [&](const FollowedRun& port) {
        return !radios.runs.contains(port.device) || has_news(radios, port.device, port.after);
    });
}

void watch_radio_events(Desk& desk, std::function<void(const std::string& device)> changed) {
    DeskRadios& radios = radios_of(desk);
    const std::lock_guard<std::mutex> held(radios.lock);
    radios.watcher = std::move(changed);
}

namespace {

// Called with the runs' lock held.
void ask_run_to_stop(RadioRun& run, const std::string& cause) {
    if (run.ended || run.stop) return;
    run.stop_cause = cause;
    run.stop = true;
    cancel_desk_screen(run.screen);
}

}  // namespace

DeskAnswer stop_radio_run(Desk& desk, const std::string& device) {
    DeskRadios& radios = radios_of(desk);
    const std::lock_guard<std::mutex> held(radios.lock);
    const auto found = radios.runs.find(device);
    if (found == radios.runs.end() || found->second->ended)
        return refused(http::status::conflict, device + ": no run goes on to stop", "port");
    ask_run_to_stop(*found->second, "Stop in the page");
    return {http::status::ok, {{"stopping", found->second->order.what}}};
}

void ask_radio_runs_to_stop(Desk& desk, const std::string& cause) {
    if (!desk.radios) return;
    const std::lock_guard<std::mutex> held(desk.radios->lock);
    for (auto& [device, run] : desk.radios->runs) ask_run_to_stop(*run, cause);
}

std::vector<std::string> finish_radio_runs(Desk& desk, std::FILE* err) {
    std::vector<std::string> lines;
    if (!desk.radios) return lines;
    for (auto& [device, run] : desk.radios->runs) {
        bool in_progress = false;
        {
            // A run the first step asked to stop was in progress then, though it
            // may have ended since: its question answered, it ends at once.
            const std::lock_guard<std::mutex> held(desk.radios->lock);
            in_progress = !run->ended || run->stop;
        }
        cancel_desk_screen(run->screen);
        if (run->worker.joinable()) run->worker.join();
        if (!in_progress || run->outcome_line.empty()) continue;
        std::fprintf(err, "radiodesk: %s\n", run->outcome_line.c_str());
        lines.push_back(run->outcome_line);
    }
    return lines;
}

// The same line the simulated runs work on, so what is set through it is what the next simulated
// run finds.
SimLine& simulated_radio_line(Desk& desk) { return radios_of(desk).simulated; }
