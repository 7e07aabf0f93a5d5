#include "persedit/personality_edit.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/file_io.h"
#include "common/run_cleanup.h"
#include "common/signal_wait.h"
#include "common/utf8_path.h"
#include "persedit/editor.h"
#include "screen/standard_input.h"
#include "tool/personality_toml.h"
#include "tool/tool_message.h"

namespace {

constexpr const char* TOOL = "persedit";

// The first character of the answer's line ('\0' for an empty one), or -1 at
// the end of input. Read as the tools' other answers are: beside the signals,
// and on a console once the question is on it, so that the typed answer is
// drawn behind the question and not over it.
int answer_of_line(RunCleanups& cleanups) {
    std::int16_t c = read_standard_input_byte(cleanups);
    if (c < 0) return -1;
    const int first = c == '\r' || c == '\n' ? '\0' : c;
    while (c >= 0 && c != '\n') c = read_standard_input_byte(cleanups);
    return first;
}

// 'e' edits again; the other choice ("(d)iscard the changes", "(g)ive up"),
// or the end of input, does not. A signal that cuts the question short ends
// persedit (through the cleanups).
bool asks_to_edit_again(std::FILE* err, RunCleanups& cleanups, const char* other) {
    for (;;) {
        std::fprintf(err, "(e)dit again, %s? ", other);
        std::fflush(err);
        const int answer = answer_of_line(cleanups);
        if (answer < 0) {
            act_on_pending_signal(cleanups);
            return false;
        }
        if (answer == 'e' || answer == 'E') return true;
        if (std::tolower(answer) == other[1]) return false;
    }
}

void remove_document(void* context) {
    std::error_code ignored;
    std::filesystem::remove(path_of_utf8(*static_cast<const std::string*>(context)), ignored);
}

// The document is removed at the end unless announced is set: its place was
// said, and it is kept from then on whatever happens.
EditOutcome edit_in_file(PersonalityRecord& record, std::string& path, std::FILE* err,
                         RunCleanups& cleanups, const SaveEditedRecord& save, bool& announced) {
    const PersonalityBytes before = serialize_personality(record);
    for (;;) {
        std::string reason;
        if (!run_editor(path, cleanups, &reason)) {
            say_problem(err, TOOL, reason);
            return EditOutcome::failed;
        }
        std::vector<std::uint8_t> content;
        FileError error;
        if (!read_file_prefix(path, MAX_DOCUMENT_SIZE + 1, FileOpenMode::read, content, &error)) {
            say_problem(err, TOOL, path, error.text);
            return EditOutcome::failed;
        }
        // Fields the document no longer holds keep the values they had.
        PersonalityRecord edited = record;
        std::string problems;
        std::string notes;
        if (content.size() > MAX_DOCUMENT_SIZE)
            problems = path + ": is too long for a personality document (more than 1 MiB)\n";
        else
            read_personality_toml(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()),
                                  path, edited, problems, &notes);
        if (!notes.empty()) say_warning(err, TOOL, notes);
        if (!problems.empty()) {
            say_problem(err, TOOL, problems);
            if (!asks_to_edit_again(err, cleanups, "(d)iscard the changes")) return EditOutcome::discarded;
            continue;
        }
        if (serialize_personality(edited) == before) return EditOutcome::unchanged;
        if (save(edited)) {
            record = edited;
            return EditOutcome::changed;
        }
        // The edits are the technician's work: kept until they are saved or given up on.
        announced = true;
        remove_run_cleanup(cleanups, remove_document, &path);
        say_problem(err, TOOL, "the changes are kept in " + path + " (persedit import --force makes a personality file of it)");
        if (!asks_to_edit_again(err, cleanups, "(g)ive up")) return EditOutcome::kept;
    }
}

}  // namespace

EditOutcome edit_personality_text(PersonalityRecord& record, const std::string& heading, std::FILE* err,
                                  RunCleanups& cleanups, const SaveEditedRecord& save) {
    std::string path;
    std::string reason;
    if (!make_edit_file(personality_toml(record, heading), path, &reason)) {
        say_problem(err, TOOL, reason);
        return EditOutcome::failed;
    }
    add_run_cleanup(cleanups, remove_document, &path);
    bool announced = false;
    const EditOutcome outcome = edit_in_file(record, path, err, cleanups, save, announced);
    remove_run_cleanup(cleanups, remove_document, &path);
    if (announced && outcome == EditOutcome::changed)
        say_problem(err, TOOL, "saved at last; " + path + " is no longer needed and was removed");
    if (!announced || outcome == EditOutcome::changed) remove_document(&path);
    return outcome == EditOutcome::failed && announced ? EditOutcome::kept : outcome;
}
