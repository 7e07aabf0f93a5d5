// The page learns that its file changed on disk since its form was loaded by
// the version the file has now: another tab's save, a tool's write and a
// run's stamp change it; a touch that leaves the bytes as they were does not.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/desk_fixture.h"

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

class DiskChanges : public DeskTest {
protected:
    std::string version_now(const std::string& name) { return json_of(get("/api/version?name=" + name))["version"]; }
    std::string opened_version(const std::string& name) { return json_of(get("/api/open?name=" + name))["version"]; }
};

TEST_F(DiskChanges, TheVersionOnDiskChangesWithTheBytesAndOnlyWithThem) {
    const std::string loaded = opened_version("UNIT7.PER");
    EXPECT_EQ(version_now("UNIT7.PER"), loaded);

    // A touch: the modification time moves, the form would show the same.
    const auto path = std::filesystem::path(file("UNIT7.PER"));
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::hours(1));
    EXPECT_EQ(version_now("UNIT7.PER"), loaded);

    // Another tab's save.
    ASSERT_EQ(post("/api/save", {{"file", "UNIT7.PER"}, {"save_as", "UNIT7.PER"}, {"version", loaded},
                                 {"changes", {{"channel.2.rx_freq_mhz", "157.0"}}}})
                  .result(),
              http::status::ok);
    const std::string saved = version_now("UNIT7.PER");
    EXPECT_NE(saved, loaded);
    EXPECT_EQ(saved, opened_version("UNIT7.PER"));

    // A tool's write of one byte, the file's time set back to what it was.
    const auto time = std::filesystem::last_write_time(path);
    std::vector<std::uint8_t> bytes = read_bytes(path.string());
    bytes[0] ^= 0x01;
    write_bytes(path.string(), bytes);
    std::filesystem::last_write_time(path, time);
    EXPECT_NE(version_now("UNIT7.PER"), saved);
    EXPECT_EQ(version_now("UNIT7.PER"), opened_version("UNIT7.PER"));
}

TEST_F(DiskChanges, AProgrammingRunThatStampsTheFileChangesItsVersion) {
    desk.today = [] { return std::string("01/03/27"); };
    const std::string loaded = opened_version("UNIT7.PER");
    ASSERT_EQ(post("/api/radio", {{"operation", "program"}, {"port", "simulated"}, {"file", "UNIT7.PER"}}).result(),
              http::status::ok);
    EXPECT_EQ(follow_radio_run("simulated").back()["status"], 0);
    EXPECT_NE(version_now("UNIT7.PER"), loaded);
    EXPECT_NE(json_of(get("/api/open?name=UNIT7.PER"))["fields"].dump().find("01/03/27"), std::string::npos);
}

TEST_F(DiskChanges, AFileGoneOrNotAPersonalityIsSaidSo) {
    std::filesystem::remove(file("EMPTY.PER"));
    const struct {
        const char* name;
        http::status status;
        const char* field;
    } cases[] = {{"EMPTY.PER", http::status::not_found, "file"},
                 {"notes.txt", http::status::bad_request, "name"},
                 {"../UNIT7.PER", http::status::bad_request, "name"}};
    for (const auto& c : cases) {
        const HttpResponse answer = get(std::string("/api/version?name=") + c.name);
        EXPECT_EQ(answer.result(), c.status) << c.name << ": " << answer.body();
        EXPECT_EQ(json_of(answer)["field"], c.field) << c.name;
    }
}

}  // namespace
