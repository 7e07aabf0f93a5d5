#include "persedit/personality_edit.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "common/file_io.h"
#include "common/utf8_path.h"
#include "persedit/editor.h"
#include "persedit/personality_toml.h"

namespace {

// 'e' edits again; 'd', or the end of input, discards.
bool asks_to_edit_again(std::FILE* in, std::FILE* err) {
    for (;;) {
        std::fputs("(e)dit again, (d)iscard the changes? ", err);
        std::fflush(err);
        char answer[4096];
        if (!std::fgets(answer, sizeof answer, in)) return false;
        if (answer[0] == 'e' || answer[0] == 'E') return true;
        if (answer[0] == 'd' || answer[0] == 'D') return false;
    }
}

EditOutcome edit_in_file(PersonalityRecord& record, const std::string& path, std::FILE* in, std::FILE* err) {
    const PersonalityBytes before = serialize_personality(record);
    for (;;) {
        std::string reason;
        if (!run_editor(path, &reason)) {
            std::fprintf(err, "persedit: %s\n", reason.c_str());
            return EditOutcome::failed;
        }
        std::vector<std::uint8_t> content;
        if (!read_file_prefix(path, MAX_DOCUMENT_SIZE + 1, FileOpenMode::read, content, &reason)) {
            std::fprintf(err, "persedit: %s: %s\n", path.c_str(), reason.c_str());
            return EditOutcome::failed;
        }
        // Fields the document no longer holds keep the values they had.
        PersonalityRecord edited = record;
        std::string problems;
        if (content.size() > MAX_DOCUMENT_SIZE)
            problems = path + ": is too long for a personality document (more than 1 MiB)\n";
        else
            read_personality_toml(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()),
                                  path, edited, problems);
        if (problems.empty()) {
            record = edited;
            return serialize_personality(record) == before ? EditOutcome::unchanged : EditOutcome::changed;
        }
        std::fprintf(err, "persedit: %s", problems.c_str());
        if (!asks_to_edit_again(in, err)) return EditOutcome::discarded;
    }
}

}  // namespace

EditOutcome edit_personality_text(PersonalityRecord& record, const std::string& heading, std::FILE* in,
                                  std::FILE* err) {
    std::string path;
    std::string reason;
    if (!make_edit_file(personality_toml(record, heading), path, &reason)) {
        std::fprintf(err, "persedit: %s\n", reason.c_str());
        return EditOutcome::failed;
    }
    const EditOutcome outcome = edit_in_file(record, path, in, err);
    std::error_code ignored;
    std::filesystem::remove(path_of_utf8(path), ignored);
    return outcome;
}
