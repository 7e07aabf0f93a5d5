/*
 * Describes radioread's options and turns a command line into a ReadingCommand. The shared radio
 * parser handles the common options, then calls back here to fill in radioread's own ones and to
 * check that they fit together. A non-empty text from that check is the usage error to report.
 */
#include "radioread/reading_command.h"

#include "tool/exit_status_help.h"
#include "tool/personality_checks.h"

namespace {

const char* const SYNOPSIS =
    "[OPTION]... PERSONALITY-FILE\n"
    "--compare [OPTION]... PERSONALITY-FILE\n"
    "--identify [OPTION]...\n"
    "--image RADIO.img [OPTION]... [PERSONALITY-FILE]\n"
    "--repeat FOLDER [OPTION]...\n"
    "--list-ports";

const char* const DESCRIPTION =
    "Reads the radio on the serial port named in zel.ovr and saves its\n"
    "personality into the file, asking before it overwrites one.\n";

ToolInfo radioread_info(const ToolEnvironment& env) {
    return radio_tool_info("radioread", SYNOPSIS, DESCRIPTION,
                           {{.long_name = "compare",
                             .help = "compare the radio with the file, field by field; nothing is saved"},
                            {.long_name = "identify",
                             .help = "show the radio's type and software version; nothing is saved"},
                            {.long_name = "image", .argument = "RADIO.img",
                             .help = "save the 256 bytes the radio holds into RADIO.img too (or alone)"},
                            {.long_name = "repeat", .argument = "FOLDER",
                             .help = "read radio after radio until Esc, each into a new file in FOLDER"}},
                           exit_status_help(ToolName::radioread), env);
}

// The combinations of options that make no sense; empty when there are none.
std::string misused_options(const ReadingCommand& c) {
    const std::string& name = c.radio.personality;
    if (c.compare && c.identify) return "--compare and --identify exclude each other";
    if (c.identify && !name.empty()) return "--identify takes no file name";
    // An option given with an empty value is caught here, because further down an empty name
    // stands for an option that was not given.
    if (c.image && c.image->empty()) return "--image needs the image's name";
    if (c.repeat && c.repeat->empty()) return "--repeat needs a folder";
    if (c.repeat && (c.compare || c.identify || c.image || !name.empty()))
        return "--repeat reads into its folder: no file name, --image, --compare or --identify";
    if (c.image && (c.compare || c.identify)) return "--image saves what --compare and --identify do not";
    // --compare alone ends up here as well, since it needs a file to compare with. --image,
    // --identify and --repeat can each do without one.
    if (name.empty() && !c.identify && !c.image && !c.repeat)
        return "a personality file name is needed";  // said before the radio is read, not after
    // Runs last, when the names are known to belong together. Roles that are not in use are passed
    // as empty names.
    return one_file_in_two_roles({{name, "the personality file"},
                                  {c.image.value_or(""), "the image"},
                                  {c.radio.log_path, "the log"}});
}

}  // namespace

Step parse_reading_command(int argc, const char* const* argv, const ToolEnvironment& env, ReadingCommand& command) {
    // misused_options also reads the file name and the log path from command.radio, so the parser
    // must have filled that part in before it calls back. The four assignments have to precede the
    // check for the same reason.
    return parse_radio_command_line(argc, argv, radioread_info(env), env, command.radio, [&](const CommandLine& line) {
        command.image = given_value(line, "image");
        command.repeat = given_value(line, "repeat");
        command.compare = line.has("compare");
        command.identify = line.has("identify");
        return misused_options(command);
    });
}
