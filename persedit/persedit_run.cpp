#include "persedit/persedit_run.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/personality.h"
#include "common/personality_fields.h"
#include "common/run_cleanup.h"
#include "common/signal_wait.h"
#include "persedit/editor.h"
#include "rules/personality_check.h"
#include "persedit/personality_edit.h"
#include "tool/channel_csv.h"
#include "tool/personality_toml.h"
#include "tool/command_line.h"
#include "tool/exit_status_help.h"
#include "tool/standard_output.h"
#include "tool/tool_message.h"

namespace {

// The edit line names this platform's editor.
const std::string DESCRIPTION = std::string(
    "Turns a personality file into a TOML document a person can read and edit, and\n"
    "back, byte for byte. Keys are the fields' names, as channel.1.rx_freq_mhz;\n"
    "each value has a comment with its unit and what the radio accepts. A file\n"
    "whose name ends in .toml is a document, any other a personality file.\n"
    "  export    the document of a personality file (standard output by default);\n"
    "            with --csv its two channels as rows 1 and 2 of a CSV file\n"
    "  import    a personality file from a document; fields it leaves out take the\n"
    "            values of an empty personality, or of --base FILE.PER; an existing\n"
    "            OUT.PER is replaced only with --force; with --csv the channels of\n"
    "            --base FILE.PER from a CSV file, the rest kept\n"
    "  set       changes fields of a personality file in place\n"
    "  edit      the document of a personality file in ") + EDITOR_CHOICE_WORDS + ";\n" +
    "            saved when it is right and changed, the file locked meanwhile\n"
    "  check     each value the radio cannot hold exactly, each channel rule\n"
    "            radioprog would refuse, one a line\n"
    "  diff      the fields in which two personalities differ\n"
    "  template  a commented document for a new personality\n";

const ToolInfo INFO = {
    "persedit",
    "export [--json] FILE.PER [OUT.toml]\n"
    "export --csv FILE.PER [OUT.csv]\n"
    "import [--base FILE.PER] [--force] IN.toml OUT.PER\n"
    "import --csv --base FILE.PER [--rows A,B] [--force]\n"
    "    IN.csv OUT.PER\n"
    "set FILE.PER KEY=VALUE...\n"
    "edit FILE.PER\n"
    "check FILE.PER|IN.toml\n"
    "diff A B\n"
    "template [--json] [OUT.toml]",
    DESCRIPTION.c_str(),
    {{.long_name = "json", .help = "export and template: JSON instead of TOML, for scripts"},
     {.long_name = "base", .argument = "FILE.PER", .help = "import: the values of the fields the document leaves out"},
     {.long_name = "force", .help = "import: replace an existing OUT.PER"},
     {.long_name = "csv", .help = "export and import: the channels as CSV (Location, Frequency, Duplex, Offset, Tone, ...)"},
     {.long_name = "rows", .argument = "A,B",
      .help = "import --csv: channel 1 from the row of Location A, channel 2 from B (default 1,2; an empty side keeps "
              "that channel)"}},
    nullptr,
    exit_status_help(ToolName::persedit),
};

bool is_document_name(const std::string& name) {
    return name.size() >= 5 && strcasecmp(name.c_str() + name.size() - 5, ".toml") == 0;
}

// Up to one byte more than limit of the file, so that a longer one is told apart.
bool read_input(const std::string& name, std::size_t limit, std::vector<std::uint8_t>& content, std::FILE* err) {
    FileError error;
    if (read_file_prefix(name, limit + 1, FileOpenMode::read, content, &error)) return true;
    say_problem(err, INFO.name, name, file_error_words(error));
    return false;
}

// A personality file of exactly 872 bytes, from what was read of it.
bool personality_of(const std::string& name, const std::vector<std::uint8_t>& content, PersonalityRecord& record,
                    std::FILE* err) {
    std::string reason;
    if (personality_of_content(content, PersonalityLengths::exact, record, reason)) return true;
    say_problem(err, INFO.name, name, reason);
    return false;
}

// The content is looked at only after a successful read, so a failure is reported once, by
// whichever step met it.
bool load_personality_bytes(const std::string& name, PersonalityRecord& record, std::FILE* err) {
    std::vector<std::uint8_t> content;
    return read_input(name, PERSONALITY_FILE_SIZE, content, err) && personality_of(name, content, record, err);
}

// A text file of at most limit bytes, whole; a longer one is said to be too long.
bool read_text_input(const std::string& name, std::size_t limit, const char* too_long, std::string& text,
                     std::FILE* err) {
    std::vector<std::uint8_t> content;
    if (!read_input(name, limit, content, err)) return false;
    if (content.size() > limit) {
        say_problem(err, INFO.name, name, too_long);
        return false;
    }
    text.assign(content.begin(), content.end());
    return true;
}

// A TOML document over the record's values.
bool load_document(const std::string& name, PersonalityRecord& record, std::FILE* err) {
    std::string text;
    if (!read_text_input(name, MAX_DOCUMENT_SIZE, "is too long for a personality document (more than 1 MiB)", text, err))
        return false;
    std::string problems;
    std::string notes;
    if (!read_personality_toml(text, name, record, problems, &notes)) {
        say_problem(err, INFO.name, problems);
        return false;
    }
    if (!notes.empty()) say_warning(err, INFO.name, notes);
    return true;
}

bool load_either(const std::string& name, PersonalityRecord& record, std::FILE* err) {
    // Clears whatever the caller's record held, so that a document's missing fields compare and
    // check as those of an empty personality.
    record = PersonalityRecord{};
    return is_document_name(name) ? load_document(name, record, err) : load_personality_bytes(name, record, err);
}

// The text on standard output, or replacing the file whole.
ExitStatus write_text(const std::string& path, const std::string& text, const std::string& input, std::FILE* out,
               std::FILE* err) {
    if (path.empty()) return write_standard_output(INFO.name, text, out, err) ? ExitStatus::done : ExitStatus::failed;
    if (!input.empty() && identity_of(path) != FileIdentity{} && identity_of(path) == identity_of(input)) {
        say_problem(err, INFO.name, path, "is the input; it is not written over");
        return ExitStatus::failed;
    }
    FileError error;
    if (!replace_file_atomically(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &error)) {
        say_problem(err, INFO.name, path, file_error_words(error));
        return ExitStatus::failed;
    }
    return ExitStatus::done;
}

// Saves the record whole into the file locked before anything was read.
ExitStatus save_record(LockedFile& file, const std::string& path, const PersonalityRecord& record, std::FILE* err) {
    const PersonalityBytes bytes = serialize_personality(record);
    FileError error;
    if (save_locked_file(file, path, bytes.data(), bytes.size(), &error)) return ExitStatus::done;
    say_problem(err, INFO.name, path, file_error_words(error));
    return ExitStatus::failed;
}

// A file in the making may be refused by radioprog for a while, so it is
// saved all the same; but each refusal is said, as check says it.
void say_refusals(const std::string& path, const std::vector<FieldProblem>& problems, std::FILE* err) {
    // Only prints; the caller's exit status does not depend on what is found here.
    for (const FieldProblem& p : problems)
        if (is_refusal(p)) say_problem(err, INFO.name, path, p.name + ": " + p.problem);
}

// The heading goes into the TOML text only; the JSON is made without it.
std::string document_of(const PersonalityRecord& record, const std::string& heading, bool json) {
    return json ? personality_json(record) : personality_toml(record, heading);
}

ExitStatus export_command(const CommandLine& line, const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (args.empty() || args.size() > 2) return usage_error(INFO, err, "export takes FILE.PER and an optional OUT.toml");
    PersonalityRecord record;
    if (!load_personality_bytes(args[0], record, err)) return ExitStatus::failed;
    const std::string made = args.size() == 2 ? args[1] : "";
    if (line.has("csv")) {
        std::string csv, problem;
        if (!channels_csv(record, csv, problem)) {
            say_problem(err, INFO.name, args[0], problem + "; no CSV was written");
            return ExitStatus::failed;
        }
        return write_text(made, csv, args[0], out, err);
    }
    const std::string heading = "Personality " + args[0] + ": persedit import makes it again, byte for byte.";
    return write_text(made, document_of(record, heading, line.has("json")), args[0], out, err);
}

// The channels of the CSV file over the record.
bool load_channels_csv(const std::string& name, const ChannelRows& rows, PersonalityRecord& record, std::FILE* err) {
    std::string text;
    if (!read_text_input(name, MAX_CHANNEL_CSV_SIZE, "is too long for a list of channels (more than 1 MiB)", text, err))
        return false;
    std::string problem;
    if (read_channels_csv(text, name, rows, record, problem)) return true;
    say_problem(err, INFO.name, problem + "; nothing was written");
    return false;
}

ExitStatus import_command(const CommandLine& line, const std::vector<std::string>& args, std::FILE* err) {
    const bool csv = line.has("csv");
    if (args.size() != 2) return usage_error(INFO, err, csv ? "import takes IN.csv and OUT.PER" : "import takes IN.toml and OUT.PER");
    if (csv && !line.has("base"))
        return usage_error(INFO, err, "import --csv needs --base FILE.PER: a CSV holds the channels alone");
    ChannelRows rows;
    if (line.has("rows") && !parse_channel_rows(line.value("rows"), rows))
        return usage_error(INFO, err, "--rows takes two Locations, as 1,2 (or 5, to keep channel 2)");
    const std::string& made = args[1];
    if (identity_of(made) != FileIdentity{} && identity_of(made) == identity_of(args[0])) {
        say_problem(err, INFO.name, made, "is the input; it is not written over");
        return ExitStatus::failed;
    }
    if (file_exists(made) && !line.has("force")) {
        say_problem(err, INFO.name, made, "exists (give --force to replace it)");
        return ExitStatus::failed;
    }
    // Locked before the base is read: the base may be the file written.
    LockedFile output;
    FileError error;
    if (!lock_file_to_replace(output, made, &error)) {
        say_problem(err, INFO.name, made, file_error_words(error));
        return ExitStatus::failed;
    }
    PersonalityRecord record;
    if (line.has("base") && !load_personality_bytes(line.value("base"), record, err)) return ExitStatus::failed;
    if (!(csv ? load_channels_csv(args[0], rows, record, err) : load_document(args[0], record, err)))
        return ExitStatus::failed;
    return save_record(output, made, record, err);
}

ExitStatus set_command(const std::vector<std::string>& args, std::FILE* err) {
    if (args.size() < 2) return usage_error(INFO, err, "set takes FILE.PER and at least one KEY=VALUE");
    // Locked from the read to the save: a second set meanwhile is refused
    // instead of saving over this one's change.
    LockedFile file;
    FileError error;
    if (!lock_and_read_file(file, args[0], PERSONALITY_FILE_SIZE + 1, &error)) {
        say_problem(err, INFO.name, args[0], file_error_words(error));
        return ExitStatus::failed;
    }
    PersonalityRecord record;
    if (!personality_of(args[0], file.content, record, err)) return ExitStatus::failed;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::size_t equals = args[i].find('=');
        if (equals == std::string::npos) return usage_error(INFO, err, "'" + args[i] + "' is no KEY=VALUE");
        std::string problem;
        if (!set_personality_field(record, args[i].substr(0, equals), args[i].substr(equals + 1), problem)) {
            say_problem(err, INFO.name, args[0], problem);
            return ExitStatus::failed;
        }
    }
    if (const ExitStatus saved = save_record(file, args[0], record, err); saved != ExitStatus::done) return saved;
    // Said so that nobody takes the refusal for a change that was not saved.
    for (const FieldProblem& p : check_personality(record))
        if (is_refusal(p))
            say_problem(err, INFO.name, args[0], "saved; radioprog will refuse it for " + p.name + ": " + refusal_reason(p));
    return ExitStatus::done;
}

// The file is locked from before the read until after the save, so that no
// other tool's save falls in between; a signal that ends persedit meanwhile
// ends the editor and removes the document.
ExitStatus edit_command(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (args.size() != 1) return usage_error(INFO, err, "edit takes one FILE.PER");
    const std::string& path = args[0];
    LockedFile file;
    FileError error;
    if (!lock_and_read_file(file, path, PERSONALITY_FILE_SIZE + 1, &error)) {
        say_problem(err, INFO.name, path, file_error_words(error));
        return ExitStatus::failed;
    }
    PersonalityRecord record;
    if (!personality_of(path, file.content, record, err)) return ExitStatus::failed;
    RunCleanups cleanups;
    install_cleanup_signal_handlers();
    const std::string heading = "Personality " + path + ": save and quit, and persedit checks it and saves it.";
    const auto save = [&](const PersonalityRecord& edited) { return save_record(file, path, edited, err) == ExitStatus::done; };
    switch (edit_personality_text(record, heading, err, cleanups, save)) {
    case EditOutcome::unchanged:
        say_problem(err, INFO.name, path, "nothing changed; the file was left as it was");
        return ExitStatus::done;
    case EditOutcome::discarded:
        say_problem(err, INFO.name, path, "the changes were discarded; the file was left as it was");
        return ExitStatus::differs;
    case EditOutcome::failed:
    case EditOutcome::kept:
        say_problem(err, INFO.name, path, "the file was left as it was");
        return ExitStatus::failed;
    case EditOutcome::changed:
        break;
    }
    // What radioprog would refuse is said on standard error; what the radio
    // cannot hold exactly besides, as check says it.
    const std::vector<FieldProblem> problems = check_personality(record);
    say_refusals(path, problems, err);
    for (const FieldProblem& p : problems)
        if (!is_refusal(p)) std::fprintf(out, "%s: %s\n", p.name.c_str(), p.problem.c_str());
    return ExitStatus::done;
}

// Finding problems is an answer and not a failure: the status is differs when there are any and
// same when there are none. A failed write comes first, since a script could not rely on a list
// that was cut short.
ExitStatus check_command(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (args.size() != 1) return usage_error(INFO, err, "check takes one FILE.PER or IN.toml");
    PersonalityRecord record;
    if (!load_either(args[0], record, err)) return ExitStatus::failed;
    const std::vector<FieldProblem> problems = check_personality(record);
    std::string text;
    for (const FieldProblem& p : problems) text += p.name + ": " + p.problem + "\n";
    if (!write_standard_output(INFO.name, text, out, err)) return ExitStatus::failed;
    return problems.empty() ? ExitStatus::same : ExitStatus::differs;
}

ExitStatus diff_command(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (args.size() != 2) return usage_error(INFO, err, "diff takes two files");
    PersonalityRecord first;
    PersonalityRecord second;
    if (!load_either(args[0], first, err) || !load_either(args[1], second, err)) return ExitStatus::failed;
    const std::vector<FieldDifference> differences = differing_fields(first, second);
    std::string text;
    for (const FieldDifference& d : differences) text += difference_line(d) + "\n";
    if (!write_standard_output(INFO.name, text, out, err)) return ExitStatus::failed;
    return differences.empty() ? ExitStatus::same : ExitStatus::differs;
}

ExitStatus template_command(const CommandLine& line, const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (args.size() > 1) return usage_error(INFO, err, "template takes an optional OUT.toml");
    const PersonalityRecord record = new_personality();
    const std::string heading = "A new personality: edit it, then persedit import THIS.toml NEW.PER";
    return write_text(args.empty() ? "" : args[0], document_of(record, heading, line.has("json")), "", out, err);
}

}  // namespace

int run_persedit(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    if (auto stop = parse_command_line(argc, argv, INFO, out, err, line)) return exit_code(*stop);
    if (line.operands.empty()) return exit_code(usage_error(INFO, err, "a command is needed"));
    const std::string command = line.operands.front();
    const std::vector<std::string> args(line.operands.begin() + 1, line.operands.end());
    if (line.has("json") && command != "export" && command != "template")
        return exit_code(usage_error(INFO, err, "--json goes with export and template"));
    if (line.has("base") && command != "import") return exit_code(usage_error(INFO, err, "--base goes with import"));
    if (line.has("force") && command != "import") return exit_code(usage_error(INFO, err, "--force goes with import"));
    if (line.has("csv") && command != "export" && command != "import")
        return exit_code(usage_error(INFO, err, "--csv goes with export and import"));
    if (line.has("csv") && line.has("json")) return exit_code(usage_error(INFO, err, "--csv and --json are two forms: give one"));
    if (line.has("rows") && !(command == "import" && line.has("csv")))
        return exit_code(usage_error(INFO, err, "--rows goes with import --csv"));
    if (command == "export") return exit_code(export_command(line, args, out, err));
    if (command == "import") return exit_code(import_command(line, args, err));
    if (command == "set") return exit_code(set_command(args, err));
    if (command == "edit") return exit_code(edit_command(args, out, err));
    if (command == "check") return exit_code(check_command(args, out, err));
    if (command == "diff") return exit_code(diff_command(args, out, err));
    if (command == "template") return exit_code(template_command(line, args, out, err));
    return exit_code(usage_error(INFO, err, "no command '" + command + "'"));
}
