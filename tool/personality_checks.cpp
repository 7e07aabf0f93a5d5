#include "tool/personality_checks.h"

#include <algorithm>
#include <cctype>

#include "common/personality.h"
#include "tool/run_files.h"

namespace {

const std::string TEXT_FORM_SUFFIX = ".toml";

// A name that ends in .toml, in any letter case.
bool is_text_form_name(const std::string& name) {
    // A name that is nothing but the suffix does not count, so the suggested .PER name has
    // something before its dot.
    if (name.size() <= TEXT_FORM_SUFFIX.size()) return false;
    const std::string end = name.substr(name.size() - TEXT_FORM_SUFFIX.size());
    // Only the name's letters are lowered, so the suffix constant has to stay in lower case.
    return std::equal(end.begin(), end.end(), TEXT_FORM_SUFFIX.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

Outcome file_refused(const std::string& line) { return {ExitStatus::file_failed, line, {}, {}}; }

}  // namespace

Step check_personality_file(const std::string& name, FileLock* lock, const std::string& folder) {
    std::vector<std::uint8_t> content;
    FileError error;
    if (!read_run_file(folder, name, PERSONALITY_FILE_SIZE + 1, FileOpenMode::read, content, &error)) {
        if (error.kind == FileErrorKind::not_regular) return file_refused(name + ": " + error.text);
        return {};
    }
    PersonalityRecord record;
    std::string reason;
    if (!personality_of_content(content, PersonalityLengths::radio_tools, record, reason)) {
        if (is_text_form_name(name)) {
            const std::string made = name.substr(0, name.size() - TEXT_FORM_SUFFIX.size()) + ".PER";
            return file_refused(name + " is a text form of a personality: make a personality file with `persedit import " +
                                name + " " + made + "`");
        }
        return file_refused(name + ": " + reason);
    }
    if (lock && !(*lock = lock_run_file(folder, name, &error)).held()) return file_refused(name + ": " + error.text);
    return {};
}

Step check_personality_to_save(const std::string& name, FileLock& lock, const std::string& way_round,
                               const std::string& folder) {
    if (auto stop = check_personality_file(name, &lock, folder)) return stop;
    FileError error;
    if (can_replace_file(name, &error)) return {};
    lock.release();
    const bool file_itself = !error.remedy.empty() && !way_round.empty();
    return file_refused(name + ": " + file_error_words(error) + (file_itself ? "; " + way_round : ""));
}

std::string one_file_in_two_roles(const std::vector<NamedFile>& files) {
    // Each pair is compared once, and the message names the later file of the list first.
    for (std::size_t later = 1; later < files.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
            if (names_same_file(files[later].name, files[earlier].name))
                return std::string(files[later].role) + " cannot be " + files[earlier].role + " itself";
    return "";
}
