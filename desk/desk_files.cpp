#include "desk/desk_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "codec/decoder.h"
#include "codec/radio_image.h"
#include "common/file_io.h"
#include "common/folder_files.h"
#include "common/personality.h"
#include "common/sha256.h"
#include "common/utf8_path.h"
#include "desk/folder_names.h"
#include "desk/personality_form.h"
#include "desk/personality_sheet.h"
#include "tool/report.h"

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

// A text that fills its whole field has no terminating null, so the search stops at N characters.
template <std::size_t N>
std::string text_before_nul(const std::array<char, N>& field) {
    return std::string(field.data(), strnlen(field.data(), N));
}

json listing_of(const std::string& folder, const std::string& name) {
    json entry = {{"name", name}, {"kind", is_image_name(name) ? "image" : "personality"}};
    std::vector<std::uint8_t> content;
    FileError error;
    std::string reason;
    PersonalityRecord record;
    if (!read_in_folder(folder, name, PERSONALITY_FILE_SIZE + 1, content, &error)) {
        entry["problem"] = error.text;
    } else if (is_image_name(name)) {
        if (content.size() != RADIO_IMAGE_SIZE) {
            entry["problem"] = "is no radio image (" + std::to_string(content.size()) + " bytes, not 256)";
            return entry;
        }
        RadioImage image{};
        std::copy(content.begin(), content.end(), image.begin());
        decode_radio_image(image, record);
    } else if (!personality_of_content(content, PersonalityLengths::radio_tools, record, reason)) {
        entry["problem"] = reason;
    }
    if (entry.contains("problem")) return entry;
    entry["band"] = band_name(record.band);
    entry["date"] = text_before_nul(record.last_programmed);
    entry["text"] = text_before_nul(record.radio_text[0]);
    return entry;
}

}  // namespace

bool resolve(const std::string& folder, const std::string& name, const char* field, std::string& path,
             DeskAnswer& refusal) {
    std::string reason;
    if (path_in_folder(folder, name, path, reason)) return true;
    // An empty name would leave the message starting with a bare colon, so the reason then stands
    // alone.
    refusal = refused(http::status::bad_request, name.empty() ? reason : name + ": " + reason, field);
    return false;
}

bool resolve_personality(const std::string& folder, const std::string& name, const char* field, std::string& path,
                         DeskAnswer& refusal) {
    // The path check comes first, so a name outside the folder is refused for that reason whatever
    // its ending. Path may already be set when the ending is refused; callers go by the return
    // value.
    if (!resolve(folder, name, field, path, refusal)) return false;
    if (is_personality_name(name)) return true;
    refusal = refused(http::status::bad_request, name + ": a personality file's name ends in .PER", field);
    return false;
}

namespace {

// A name the desk may use inside the folder; its files are opened through the
// folder itself (common/folder_files.h), never by a path.
bool resolve(const std::string& folder, const std::string& name, const char* field, DeskAnswer& refusal) {
    std::string path;
    return resolve(folder, name, field, path, refusal);
}
bool resolve_personality(const std::string& folder, const std::string& name, const char* field, DeskAnswer& refusal) {
    std::string path;
    return resolve_personality(folder, name, field, path, refusal);
}

}  // namespace

namespace {

// The version of a file's content the page's form is based on: its digest.
std::string version_of(const std::vector<std::uint8_t>& content) { return sha256_hex(content.data(), content.size()); }

// A save based on a version the file no longer has would hide a change the
// page never saw (another tab's save, a tool's): refused with the version now.
bool same_version(const std::string& name, const std::string& version_now, const std::string& based_on,
                  DeskAnswer& refusal) {
    if (based_on.empty() || based_on == version_now) return true;
    refusal = refused(http::status::conflict,
                      name + " was changed since this page opened it (in another tab or by another program); "
                             "nothing was saved",
                      "version");
    refusal.body["changed_since"] = true;
    refusal.body["version"] = version_now;
    return false;
}

bool read_record(const std::string& folder, const std::string& name, PersonalityRecord& record, DeskAnswer& refusal,
                 std::string* version = nullptr) {
    std::vector<std::uint8_t> content;
    FileError error;
    if (!read_in_folder(folder, name, PERSONALITY_FILE_SIZE + 1, content, &error)) {
        refusal = refused(error.kind == FileErrorKind::missing ? http::status::not_found : http::status::conflict,
                          name + ": " + error.text, "file");
        return false;
    }
    if (version) *version = version_of(content);
    std::string reason;
    if (personality_of_content(content, PersonalityLengths::radio_tools, record, reason)) return true;
    refusal = refused(http::status::conflict, name + ": " + reason, "file");
    return false;
}

// The changes put into the record, or the refusal that names the first that cannot be.
bool changed_record(PersonalityRecord& record, const json& changes, DeskAnswer& refusal) {
    // All changes are tried before refusing, so the page gets the full list under "invalid" while
    // the message and field name the first. On refusal the record must not be saved; callers
    // return at once.
    const json invalid = apply_each_change(record, changes);
    if (invalid.empty()) return true;
    refusal = refused(http::status::bad_request, invalid[0]["name"].get<std::string>() + ": " +
                                                     invalid[0]["problem"].get<std::string>(),
                      "changes." + invalid[0]["name"].get<std::string>());
    refusal.body["invalid"] = invalid;
    return false;
}

// Only for failures where the old content is still in place, since the message promises that to
// the user.
DeskAnswer save_failed(const std::string& name, const std::string& reason) {
    return refused(http::status::conflict, name + ": " + reason + "; the file was left as it was", "file");
}

// Saves the record into a file of another name, after the question when it
// exists (replaced under its lock).
DeskAnswer save_into(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes,
                     bool overwrite) {
    const bool exists = exists_in_folder(folder, name);
    // A question, not a failure: nothing is saved until the page says Replace.
    if (exists && !overwrite) return {http::status::ok, {{"exists", true}, {"question", name + " exists. Replace it?"}}};
    LockedFile target;
    FileError error;
    if (exists ? !lock_and_read_in_folder(folder, name, 0, target, &error) ||
                     !put_in_folder(folder, name, bytes.data(), bytes.size(), PutInPlace::replace, &target, &error)
               : !put_in_folder(folder, name, bytes.data(), bytes.size(), PutInPlace::only_if_absent, nullptr, &error))
        return save_failed(name, error.text);
    return {http::status::ok, {{"saved", name}}};
}

// Copies the fixed-size serialized form into a vector, the shape save_into takes for personalities
// and uploaded images alike.
std::vector<std::uint8_t> bytes_of(const PersonalityRecord& record) {
    const PersonalityBytes bytes = serialize_personality(record);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

DeskAnswer list_files(const std::string& folder) {
    json files = json::array();
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(path_of_utf8(folder), error)) {
        const std::string name = utf8_of_path(item.path().filename());
        if (is_personality_name(name) || is_image_name(name)) names.push_back(name);
    }
    if (error) return refused(http::status::internal_server_error, folder + ": " + error.message());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
            DeskAnswer refusal;
        if (resolve(folder, name, "name", refusal)) files.push_back(listing_of(folder, name));
    }
    return {http::status::ok, {{"folder", folder}, {"files", files}}};
}

namespace {

// The personality of that name and its version, or false with the refusal.
bool read_named_personality(const std::string& folder, const std::string& name, PersonalityRecord& record,
                            std::string& version, DeskAnswer& refusal) {
    return resolve_personality(folder, name, "name", refusal) && read_record(folder, name, record, refusal, &version);
}

}  // namespace

DeskAnswer open_personality(const std::string& folder, const std::string& name) {
    DeskAnswer refusal;
    PersonalityRecord record;
    std::string version;
    if (!read_named_personality(folder, name, record, version, refusal)) return refusal;
    return {http::status::ok,
            {{"name", name},
             {"version", version},
             {"fields", form_of(record)},
             {"sheet", sheet_of(record)},
             {"problems", problems_of(record)}}};
}

DeskAnswer personality_version(const std::string& folder, const std::string& name) {
    DeskAnswer refusal;
    PersonalityRecord record;
    std::string version;
    if (!read_named_personality(folder, name, record, version, refusal)) return refusal;
    return {http::status::ok, {{"name", name}, {"version", version}}};
}

DeskAnswer create_personality(const std::string& folder, const std::string& name) {
    DeskAnswer refusal;
    if (!resolve_personality(folder, name, "name", refusal)) return refusal;
    const std::vector<std::uint8_t> bytes = bytes_of(new_personality());
    FileError error;
    if (!put_in_folder(folder, name, bytes.data(), bytes.size(), PutInPlace::only_if_absent, nullptr, &error))
        return refused(http::status::conflict, name + ": " + error.text, "name");
    return open_personality(folder, name);
}

DeskAnswer check_changes(const std::string& folder, const std::string& name, const json& changes) {
    DeskAnswer refusal;
    PersonalityRecord before;
    if (!resolve_personality(folder, name, "file", refusal) || !read_record(folder, name, before, refusal))
        return refusal;
    PersonalityRecord after = before;
    const json invalid = apply_each_change(after, changes);
    return {http::status::ok,
            {{"invalid", invalid}, {"problems", problems_of(after)}, {"differences", differences_between(before, after)}}};
}

DeskAnswer save_personality(const std::string& folder, const std::string& name, const json& changes,
                            const std::string& save_as, bool overwrite, const std::string& based_on) {
    DeskAnswer refusal;
    if (!resolve_personality(folder, name, "file", refusal)) return refusal;
    if (save_as.empty() || save_as == name) {
        // Locked from the read to the save, as persedit set does: a tool that
        // holds the file meanwhile is refused, and nothing is saved over its work.
        LockedFile file;
        FileError error;
        if (!lock_and_read_in_folder(folder, name, PERSONALITY_FILE_SIZE + 1, file, &error))
            return save_failed(name, file_error_words(error));
        PersonalityRecord before;
        std::string reason;
        if (!same_version(name, version_of(file.content), based_on, refusal)) return refusal;
        if (!personality_of_content(file.content, PersonalityLengths::radio_tools, before, reason))
            return save_failed(name, reason);
        PersonalityRecord after = before;
        if (!changed_record(after, changes, refusal)) return refusal;
        const std::vector<std::uint8_t> bytes = bytes_of(after);
        if (!put_in_folder(folder, name, bytes.data(), bytes.size(), PutInPlace::replace, &file, &error))
            return save_failed(name, file_error_words(error));
        return {http::status::ok,
                {{"saved", name}, {"version", version_of(bytes)}, {"differences", differences_between(before, after)}}};
    }
    PersonalityRecord before;
    std::string version;
    if (!resolve_personality(folder, save_as, "save_as", refusal) || !read_record(folder, name, before, refusal, &version))
        return refusal;
    if (!same_version(name, version, based_on, refusal)) return refusal;
    PersonalityRecord after = before;
    if (!changed_record(after, changes, refusal)) return refusal;
    const std::vector<std::uint8_t> bytes = bytes_of(after);
    DeskAnswer answer = save_into(folder, save_as, bytes, overwrite);
    if (answer.status == http::status::ok && answer.body.contains("saved")) {
        answer.body["differences"] = differences_between(before, after);
        answer.body["version"] = version_of(bytes);
    }
    return answer;
}

DeskAnswer duplicate_file(const std::string& folder, const std::string& name, const std::string& copy_name) {
    DeskAnswer refusal;
    std::vector<std::uint8_t> content;
    if (!file_for_download(folder, name, content, refusal) || !resolve(folder, copy_name, "save_as", refusal))
        return refusal;
    if (is_image_name(name) != is_image_name(copy_name) || is_personality_name(name) != is_personality_name(copy_name))
        return refused(http::status::bad_request, copy_name + ": a copy keeps the file's kind (.PER or .img)", "save_as");
    FileError error;
    if (!put_in_folder(folder, copy_name, content.data(), content.size(), PutInPlace::only_if_absent, nullptr, &error))
        return refused(http::status::conflict, copy_name + ": " + error.text, "save_as");
    return {http::status::ok, {{"saved", copy_name}}};
}

DeskAnswer upload_file(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& content,
                       bool overwrite) {
    DeskAnswer refusal;
    if (!resolve(folder, name, "name", refusal)) return refusal;
    if (!is_personality_name(name) && !is_image_name(name))
        return refused(http::status::bad_request, name + ": the desk keeps .PER and .img files only", "name");
    std::vector<std::uint8_t> kept = content;
    if (is_personality_name(name)) {
        PersonalityRecord record;
        std::string reason;
        if (!personality_of_content(content, PersonalityLengths::radio_tools, record, reason))
            return refused(http::status::bad_request, name + ": " + reason, "content_base64");
        kept.resize(PERSONALITY_FILE_SIZE);  // an 871-byte file is kept whole, as radioprog saves it
    }
    if (is_image_name(name) && content.size() != RADIO_IMAGE_SIZE)
        return refused(http::status::bad_request,
                       name + ": is no radio image (" + std::to_string(content.size()) + " bytes, not 256)",
                       "content_base64");
    return save_into(folder, name, kept, overwrite);
}

bool file_for_download(const std::string& folder, const std::string& name, std::vector<std::uint8_t>& content,
                       DeskAnswer& refusal) {
    if (!resolve(folder, name, "name", refusal)) return false;
    if (!is_personality_name(name) && !is_image_name(name)) {
        refusal = refused(http::status::bad_request, name + ": the desk keeps .PER and .img files only", "name");
        return false;
    }
    FileError error;
    if (read_in_folder(folder, name, PERSONALITY_FILE_SIZE + 1, content, &error)) {
        if (content.size() <= PERSONALITY_FILE_SIZE) return true;
        refusal = refused(http::status::conflict, name + ": is longer than any personality file", "name");
        return false;
    }
    refusal = refused(error.kind == FileErrorKind::missing ? http::status::not_found : http::status::conflict,
                      name + ": " + error.text, "name");
    return false;
}

bool changed_personality(const std::string& folder, const std::string& name, const json& changes,
                         PersonalityRecord& record, DeskAnswer& refusal) {
    return resolve_personality(folder, name, "file", refusal) && read_record(folder, name, record, refusal) &&
           changed_record(record, changes, refusal);
}

bool report_of(const std::string& folder, const std::string& name, const json& changes, std::string& report,
               DeskAnswer& refusal) {
    PersonalityRecord record;
    if (!changed_personality(folder, name, changes, record, refusal)) return false;
    print_report(report, record, name);
    return true;
}
