#include "tool/tool_frame.h"

#include <cstring>
#include <ctime>

#include "codec/extended.h"
#include "common/exit_status.h"
#include "common/run_cleanup.h"
#include "link/handshake.h"
#include "link/port.h"
#include "link/trace.h"
#include "screen/screen.h"

ToolEnvironment environment_over(const PortDriver& driver, void* driver_state) {
    ToolEnvironment env;
    env.port_driver = &driver;
    env.port_state = driver_state;
    return env;
}

int prepare_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const char* tool) {
    frame.tool = tool;
    frame.link = link_over(*env.port_driver, env.port_state);
    install_cleanup_signal_handlers();
    std::string problem;
    load_config(frame.config, env.config_path, &problem);
    if (!problem.empty()) {
        std::fprintf(env.err, "%s: %s\n", tool, problem.c_str());
        return EXIT_FILE_FAILED;
    }
    frame.port = frame.config.com_port;
    frame.port_number = frame.port + 1;
    return 0;
}

int open_tool_frame(ToolFrame& frame, const ToolEnvironment& env, const std::string& personality_path) {
    start_trace(frame.link, personality_path);
    std::string reason;
    if (!start_screen(&reason)) {
        end_trace(frame.link);
        std::fprintf(env.err, "%s: %s\n", frame.tool, reason.c_str());
        return EXIT_SCREEN_FAILED;
    }
    std::string problem;
    if (!open_radio_port(frame.link, frame.port_number, &problem)) {
        end_trace(frame.link);
        close_screen();
        std::fprintf(env.err, "%s: %s\n", frame.tool, problem.c_str());
        return EXIT_PORT_FAILED;
    }
    return 0;
}

void end_tool_frame(ToolFrame& frame, const ToolEnvironment& env) {
    close_radio_port(frame.link, frame.port_number);
    end_trace(frame.link);
    close_screen();
    if (!frame.outcome.empty()) std::fprintf(env.err, "%s: %s\n", frame.tool, frame.outcome.c_str());
}

std::string frame_device(ToolFrame& frame) { return port_device_name(frame.link, frame.port_number); }

std::string radio_failure_outcome(ToolFrame& frame, std::int16_t link_result) {
    const std::string lost = port_lost_reason(frame.link, frame.port);
    if (!lost.empty()) return frame_device(frame) + ": the device was lost: " + lost;
    if (link_result == LINK_WRONG_TYPE) return frame_device(frame) + ": the radio is of another type";
    return frame_device(frame) + ": the radio did not answer";
}

ToolInfo radio_tool_info(const char* name, const char* help, const char* exit_statuses) {
    ToolInfo info{name, help};
    info.environment =
        "  RADIO_COM1, RADIO_COM2  the devices of COM1 and COM2 (default /dev/ttyS0, /dev/ttyS1)\n"
        "  RADIO_TRACE             a file to which every byte on the line is appended\n";
    info.exit_statuses = exit_statuses;
    info.version_detail = EXTENDED_IMPLEMENTATION;
    return info;
}

std::string local_date_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    return text;
}
