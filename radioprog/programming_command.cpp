/*
 * Describes radioprog's options to the shared command-line parser, then copies what was given into
 * a ProgrammingCommand and looks for options that contradict each other. The parser fills the
 * common radio options and calls back with the parsed line; the callback fills the rest and
 * returns the text of the first problem, or an empty string.
 */
#include "radioprog/programming_command.h"

#include "tool/exit_status_help.h"
#include "tool/personality_checks.h"

namespace {

const char* const SYNOPSIS =
    "[OPTION]... PERSONALITY-FILE\n"
    "--check [OPTION]... PERSONALITY-FILE\n"
    "--backup OLD-FILE [--force] [OPTION]... PERSONALITY-FILE\n"
    "--repeat [OPTION]... PERSONALITY-FILE\n"
    "--image RADIO.img [--repeat] [OPTION]...\n"
    "--list-ports";

const char* const DESCRIPTION =
    "Programs the radio on the serial port named in zel.ovr with the personality\n"
    "file, stamps the file with today's date, saves it and verifies the radio.\n";

ToolInfo radioprog_info(const ToolEnvironment& env) {
    return radio_tool_info(
        "radioprog", SYNOPSIS, DESCRIPTION,
        {{.long_name = "check", .help = "a dry run: the questions and rules, then the write blocks on standard output"},
         {.long_name = "backup", .argument = "OLD-FILE",
          .help = "read the radio into OLD-FILE first; if that fails nothing is written"},
         {.long_name = "force", .help = "--backup may replace an existing OLD-FILE"},
         {.long_name = "no-save", .help = "program and verify, but leave the file as it is (a read-only master)"},
         {.long_name = "repeat", .help = "one radio after another until Esc; implies --no-save"},
         {.long_name = "image", .argument = "RADIO.img",
          .help = "write these 256 bytes exactly as they are, instead of a personality file"}},
        exit_status_help(ToolName::radioprog), env);
}

// The combinations of options that make no sense; empty when there are none.
std::string misused_options(const ProgrammingCommand& c) {
    // The first rule that matches supplies the message, so the order matters: --check --backup
    // OLD.PER without a personality file is told that --check takes no backup, not that a name is
    // needed.
    const std::string& name = c.radio.personality;
    // An option given with an empty argument still holds a value, which sets it apart from one not
    // given at all.
    if (c.image && c.image->empty()) return "--image needs the image's name";
    if (c.image && !name.empty()) return "--image takes the place of the personality file";
    if (c.image && c.check) return "--check goes with a personality file, not --image";
    if (c.image && c.no_save) return "--image saves nothing: no --no-save";
    if (c.repeat && c.backup) return "--backup goes with one radio, not --repeat";
    if (c.check && (c.repeat || c.no_save)) return "--check sends nothing: no --repeat or --no-save";
    if (c.check && c.backup) return "--check sends nothing: no --backup";
    if (c.force && !c.backup) return "--force goes with --backup";
    // An image stands in for the personality file, so --backup with --image needs no personality
    // name.
    if (c.backup && (c.backup->empty() || (name.empty() && !c.image)))
        return "--backup needs the backup's name and the personality file";
    if (name.empty() && !c.image) return "a personality file name is needed";
    // The message runs from the later role to the earlier one, as in "the log cannot be the backup
    // itself".
    return one_file_in_two_roles({{name, "the personality file"},
                                  {c.image.value_or(""), "the image"},
                                  {c.backup.value_or(""), "the backup"},
                                  {c.radio.log_path, "the log"}});
}

}  // namespace

Step parse_programming_command(int argc, const char* const* argv, const ToolEnvironment& env,
                               ProgrammingCommand& command) {
    // misused_options reads the personality name and the log path from command.radio, so the
    // parser must have filled them before it calls back.
    return parse_radio_command_line(argc, argv, radioprog_info(env), env, command.radio, [&](const CommandLine& line) {
        command.image = given_value(line, "image");
        command.backup = given_value(line, "backup");
        command.check = line.has("check");
        command.force = line.has("force");
        command.no_save = line.has("no-save");
        command.repeat = line.has("repeat");
        return misused_options(command);
    });
}
