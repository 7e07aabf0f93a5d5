// The Files view: the personality files and radio images of the desk's
// folder, and what the page does with them. Every name is one inside the
// folder (desk/folder_names.h); a personality is saved atomically under its
// lock, as persedit saves it, and a file another tool holds is refused with
// the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/personality.h"
#include "desk/desk_answer.h"

// The path inside the folder of a name the page gave, or false with the
// refusal that names the field; resolve_personality also refuses a name
// that does not end in .PER.
bool resolve(const std::string& folder, const std::string& name, const char* field, std::string& path,
             DeskAnswer& refusal);
bool resolve_personality(const std::string& folder, const std::string& name, const char* field, std::string& path,
                         DeskAnswer& refusal);

// {"files": [{"name", "kind" ("personality" or "image"), "band", "date",
// "text"}]}, by name; a file that is neither 872 nor 256 bytes long is listed
// with its reason instead.
DeskAnswer list_files(const std::string& folder);

// {"name", "version", "fields", "problems"}: the form of a personality file;
// the version (the digest of its bytes) is what a save of the form is based on.
DeskAnswer open_personality(const std::string& folder, const std::string& name);

// {"name", "version"}: the version the file has now, for a page to learn
// that the file changed on disk since its form was loaded (another tab's
// save, a tool's, a run's); the digest, not the modification time, which a
// touch changes and a quick second save may leave as it was.
DeskAnswer personality_version(const std::string& folder, const std::string& name);

// A new file from the template; refused when one of that name exists.
DeskAnswer create_personality(const std::string& folder, const std::string& name);

// What the changes make of the file: {"invalid", "problems", "differences"}.
DeskAnswer check_changes(const std::string& folder, const std::string& name, const nlohmann::json& changes);

// The file with the changes saved as save_as (the file itself when empty):
// {"saved", "version", "differences"}. A save_as that exists is not written over unless
// overwrite: the answer is then {"exists": true, "question"}; a change that cannot be put refuses the
// whole save, nothing written. A save based_on a version the file no longer
// has is refused (409, {"changed_since": true, "version": the version now});
// an empty based_on is based on whatever the file holds.
DeskAnswer save_personality(const std::string& folder, const std::string& name, const nlohmann::json& changes,
                            const std::string& save_as, bool overwrite, const std::string& based_on = "");

// A copy of the file under a new name (never over another file).
DeskAnswer duplicate_file(const std::string& folder, const std::string& name, const std::string& copy_name);

// An uploaded file saved into the folder: a personality of 872 bytes or an
// image of 256; an existing one replaced only with overwrite (else the
// question, as for save_personality).
DeskAnswer upload_file(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& content,
                       bool overwrite);

// The file's bytes for a download; false with the refusal.
bool file_for_download(const std::string& folder, const std::string& name, std::vector<std::uint8_t>& content,
                       DeskAnswer& refusal);

// The file's record with the changes put in; false with the refusal.
bool changed_personality(const std::string& folder, const std::string& name, const nlohmann::json& changes,
                         PersonalityRecord& record, DeskAnswer& refusal);

// persprint's report of the file with the changes, as text; false with the refusal.
bool report_of(const std::string& folder, const std::string& name, const nlohmann::json& changes, std::string& report,
               DeskAnswer& refusal);
