// Any bytes as a document given to persedit import: no crash and no leak; a
// refused document writes nothing and leaves the record as it was, an
// accepted one makes a whole personality file that exports and imports again
// to the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/file_io.h"
#include "persedit/persedit_run.h"
#include "tool/personality_toml.h"
#include "tests/temp_dir.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

const std::string& work_folder() {
    static const TempDir folder("import_fuzz");
    static const std::string path = folder.path().string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PersonalityRecord record;
    record.band = 3;
    const PersonalityBytes before = serialize_personality(record);
    std::string problems;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool accepted = read_personality_toml(text, "fuzz.toml", record, problems);
    if (accepted) {
        PersonalityRecord again;
        require(read_personality_toml(personality_toml(record, "again"), "again.toml", again, problems));
        require(serialize_personality(again) == serialize_personality(record));
    } else {
        require(serialize_personality(record) == before && !problems.empty());
    }

    // The command: a whole file or none.
    const std::string in = work_folder() + "/in.toml";
    const std::string out = work_folder() + "/out.PER";
    std::FILE* document = std::fopen(in.c_str(), "wb");
    require(document && std::fwrite(data, 1, size, document) == size && std::fclose(document) == 0);
    std::error_code ignored;
    std::filesystem::remove(out, ignored);
    std::FILE* sink = std::fopen("/dev/null", "w");
    const char* argv[] = {"persedit", "import", in.c_str(), out.c_str()};
    const int status = run_persedit(4, argv, sink, sink);
    std::fclose(sink);
    std::vector<std::uint8_t> written;
    const bool exists = read_file_prefix(out, PERSONALITY_FILE_SIZE + 1, FileOpenMode::read, written, nullptr);
    require(status == 0 ? exists && written.size() == PERSONALITY_FILE_SIZE : !exists);
    require((status == 0) == accepted);
    return 0;
}
