#include "tool/exit_status_help.h"

#include <algorithm>
#include <string>

#include "common/exit_status.h"

namespace {

struct StatusMeaning {
    ExitStatus status;
    ToolName tool;
    const char* meaning;  // wrapped at 80 columns, its further lines indented under the first
};

const StatusMeaning TABLE[] = {
    {ExitStatus::done, ToolName::radioprog,
     "the radio was programmed and verified (--repeat: every radio of the series); "
     "--check: the file would be written"},
    {ExitStatus::done, ToolName::radioread,
     "the personality was read and saved (--repeat: every radio of the series); "
     "--compare: the radio holds what the file gives; --identify: the radio answered"},
    {ExitStatus::done, ToolName::persprint, "the report was written (also for an invalid personality)"},
    {ExitStatus::same, ToolName::persedit, "done; check: nothing found; diff: the same; edit: saved, or nothing changed"},

    {ExitStatus::declined, ToolName::radioprog, "a hardware question was answered N: nothing was done"},
    {ExitStatus::declined, ToolName::radioread, "overwriting was declined: the file is as it was"},
    {ExitStatus::report_failed, ToolName::persprint, "the personality file could not be read, or the report not written"},
    {ExitStatus::differs, ToolName::persedit,
     "check: something found; diff: they differ; edit: the changes were discarded"},

    {ExitStatus::no_file, ToolName::radioprog,
     "the personality file does not exist, no file name was given, or a wrong command line"},
    {ExitStatus::no_file, ToolName::radioread, "no file name was given, a wrong command line, or (--compare) no such file"},
    {ExitStatus::usage, ToolName::persprint, "wrong command line, or standard output could not be written"},
    {ExitStatus::failed, ToolName::persedit,
     "a wrong command line, a file that cannot be read, parsed or written "
     "(nothing is written then) or that another program holds, or standard "
     "output that cannot be written"},

    {ExitStatus::port_failed, ToolName::radioprog, "the serial port could not be opened"},
    {ExitStatus::port_failed, ToolName::radioread, "the serial port could not be opened"},

    {ExitStatus::radio_failed, ToolName::radioprog,
     "the radio did not answer or is of another type; --backup: the radio could not be read"},
    {ExitStatus::radio_failed, ToolName::radioread, "the radio did not answer, is of another type, or could not be read"},

    {ExitStatus::verify_failed, ToolName::radioprog, "the verification found a difference or could not read the radio"},
    {ExitStatus::verify_failed, ToolName::radioread, "--compare: the radio differs from the file"},

    {ExitStatus::file_failed, ToolName::radioprog,
     "the file is no personality, is held by another tool, or could not be opened or saved "
     "(also its folder refusing the save, said before the port); --image: the image is not "
     "256 bytes or a channel block fails its checksum; --backup: OLD-FILE exists (without "
     "--force) or could not be saved; --check: standard output could not be written"},
    {ExitStatus::file_failed, ToolName::radioread,
     "the personality file could not be saved (--compare: is no personality), or another tool holds it; "
     "--compare, --identify: standard output could not be written"},

    {ExitStatus::screen_failed, ToolName::radioprog, "the terminal cannot show the message boxes"},
    {ExitStatus::screen_failed, ToolName::radioread, "the terminal cannot show the message boxes"},

    {ExitStatus::checksum_failed, ToolName::radioprog,
     "--backup: saved as read, but a channel block failed its checksum; nothing was written"},
    {ExitStatus::checksum_failed, ToolName::radioread,
     "saved, but a channel block failed the radio's checksum (line noise or damaged memory); "
     "--compare: a channel block failed it, nothing was compared"},

    {ExitStatus::refused, ToolName::radioprog,
     "refused: a channel rule, or a value the radio would not hold as the file says"},
    {ExitStatus::refused, ToolName::radioread, "--compare: radioprog would refuse the file"},
};

constexpr std::size_t HELP_WIDTH = 80;

// "  N  meaning", its words filled into lines of HELP_WIDTH columns at most.
std::string status_lines(int number, const std::string& meaning) {
    const std::string indent = "     ";
    std::string lines = "  " + std::to_string(number) + " ";
    std::size_t line_start = 0;
    for (std::size_t at = 0; at < meaning.size();) {
        const std::size_t end = std::min(meaning.find(' ', at), meaning.size());
        const std::string word = meaning.substr(at, end - at);
        if (lines.size() - line_start + 1 + word.size() > HELP_WIDTH) {
            lines += "\n";
            line_start = lines.size();
            lines += indent.substr(1);
        }
        lines += " " + word;
        at = end + 1;
    }
    return lines + "\n";
}

std::string help_of(ToolName tool) {
    std::string help = "Exit status:\n";
    for (int number = 0; number <= exit_code(ExitStatus::refused); ++number)
        for (const StatusMeaning& row : TABLE)
            if (row.tool == tool && exit_code(row.status) == number) help += status_lines(number, row.meaning);
    if (tool == ToolName::radioprog || tool == ToolName::radioread)
        help += "--repeat ends with the status of the first radio that failed, if one did.\n";
    return help;
}

}  // namespace

const char* exit_status_help(ToolName tool) {
    // The texts stand in the order of the enumerators of ToolName, because the tool's value is the
    // index: persprint is 2 and takes the third. Being static, the strings are built once and stay
    // unchanged, so the returned pointer remains valid after the call and the caller must not free
    // it.
    static const std::string HELP[] = {help_of(ToolName::radioprog), help_of(ToolName::radioread),
                                       help_of(ToolName::persprint), help_of(ToolName::persedit)};
    return HELP[static_cast<int>(tool)].c_str();
}
