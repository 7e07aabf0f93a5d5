// A symbolic link that leads out of the folder. (Windows makes links only
// for an administrator or in developer mode, and Wine not at all.)
#include <gtest/gtest.h>

#include "tests/desk_fixture.h"

namespace {

namespace http = boost::beast::http;

TEST_F(DeskTest, ASymbolicLinkOutOfTheFolderIsRefusedAndChangesNothing) {
    write_bytes(dir.file("outside.PER"), read_bytes(file("UNIT7.PER")));
    std::filesystem::create_symlink(dir.file("outside.PER"), file("OUT.PER"));
    const nlohmann::json changes = {{"channel.1.rx_freq_mhz", "155.025"}};
    const Hostile cases[] = {
        {"a save through the link", save_request({{"file", "OUT.PER"}, {"changes", changes}}), http::status::bad_request, "file"},
        {"a save as the link", save_request({{"file", "UNIT7.PER"}, {"changes", changes}, {"save_as", "OUT.PER"}}),
         http::status::bad_request, "save_as"},
        {"an upload over the link",
         {.method = http::verb::post, .target = "/api/upload", .body = R"({"name": "OUT.PER", "content_base64": "", "overwrite": true})"},
         http::status::bad_request, "name"},
        {"a download through the link", {.target = "/api/download?name=OUT.PER"}, http::status::bad_request, "name"},
    };
    expect_refused_changing_nothing(cases);
}

// A link to a file that does not exist yet, outside: nothing is made there.
TEST_F(DeskTest, ALinkToAMissingFileOutsideIsRefusedAsALinkAndNothingIsMadeThere) {
    write_bytes(dir.file("outside.PER"), read_bytes(file("UNIT7.PER")));
    std::filesystem::create_symlink(dir.file("made-outside.PER"), file("GHOST.PER"));
    const std::string unit7 = R"("file": "UNIT7.PER")";
    const Hostile cases[] = {
        {"New", {.method = http::verb::post, .target = "/api/new", .body = R"({"name": "GHOST.PER"})"}, http::status::bad_request, "name"},
        {"Duplicate", {.method = http::verb::post, .target = "/api/duplicate", .body = "{" + unit7 + R"(, "save_as": "GHOST.PER"})"}, http::status::bad_request, "save_as"},
        {"Save as", {.method = http::verb::post, .target = "/api/save", .body = "{" + unit7 + R"(, "save_as": "GHOST.PER", "overwrite": true})"}, http::status::bad_request, "save_as"},
        {"Upload", {.method = http::verb::post, .target = "/api/upload", .body = R"({"name": "GHOST.PER", "content_base64": "", "overwrite": true})"}, http::status::bad_request, "name"},
        {"Read into", {.method = http::verb::post, .target = "/api/radio", .body = R"({"operation": "read", "port": "simulated", "file": "GHOST.PER"})"}, http::status::bad_request, "file"},
    };
    expect_refused_changing_nothing(cases);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("made-outside.PER"))));
    for (const Hostile& c : cases)
        EXPECT_NE(json_of(send(c.request))["error"].get<std::string>().find("symbolic link"), std::string::npos) << c.what;
}

}  // namespace
