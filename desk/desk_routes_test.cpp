#include "desk/desk_routes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <boost/beast/core/detail/base64.hpp>

#include "common/file_io.h"
#include "common/personality.h"
#include "desk/port_picker.h"
#include "tests/desk_fixture.h"
#include "tool/personality_toml.h"
#include "rules/digital_codes.h"
#include "tool/report.h"

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

// What persedit set makes of the file with these fields.
std::vector<std::uint8_t> set_as_persedit_does(const std::string& path, const std::map<std::string, std::string>& fields) {
    PersonalityRecord record;
    std::string reason;
    EXPECT_TRUE(personality_of_content(read_bytes(path), PersonalityLengths::exact, record, reason)) << reason;
    for (const auto& [name, value] : fields) {
        std::string problem;
        EXPECT_TRUE(set_personality_field(record, name, value, problem)) << problem;
    }
    const PersonalityBytes bytes = serialize_personality(record);
    return {bytes.begin(), bytes.end()};
}

std::string base64_of(const std::vector<std::uint8_t>& bytes) {
    // encode writes no terminator and returns the count of characters written, so the string is
    // sized first and then cut to that count: 3 bytes give 4 characters.
    std::string text(boost::beast::detail::base64::encoded_size(bytes.size()), '\0');
    text.resize(boost::beast::detail::base64::encode(text.data(), bytes.data(), bytes.size()));
    return text;
}

TEST_F(DeskTest, TheKeyIsExchangedOnceForTheSessionAndRefusedAfter) {
    const std::string key_body = std::string(R"({"key": ")") + DESK_KEY + "\"}";
    const DeskRequest exchange = {.method = http::verb::post, .target = "/api/session", .body = key_body, .session = ""};
    const HttpResponse exchanged = send(exchange);
    EXPECT_EQ(exchanged.result(), http::status::ok);
    EXPECT_EQ(json_of(exchanged)["session"], DESK_SESSION);
    EXPECT_TRUE(exchanged[http::field::set_cookie].empty());
    // Once: the same key again (a page that read it from the history, say) opens nothing.
    const HttpResponse again = send(exchange);
    EXPECT_EQ(again.result(), http::status::forbidden);
    EXPECT_EQ(again.body().find(DESK_SESSION), std::string::npos);
    // A fresh address's key works once more; the used one still does not.
    std::string reason;
    const std::string address = fresh_desk_address(desk, reason);
    ASSERT_TRUE(address.starts_with("http://127.0.0.1:48213/#key=")) << address << reason;
    EXPECT_EQ(send(exchange).result(), http::status::forbidden);
    const std::string fresh_body = R"({"key": ")" + address.substr(address.find("=") + 1) + "\"}";
    EXPECT_EQ(send({.method = http::verb::post, .target = "/api/session", .body = fresh_body, .session = ""}).result(),
              http::status::ok);

    // The page's own files need no session; they hold none.
    for (const char* asset : {"/", "/desk.js", "/desk.css", "/radiodesk.svg"})
        EXPECT_EQ(send({.target = asset, .session = ""}).result(), http::status::ok) << asset;
    const HttpResponse page = get("/");
    EXPECT_EQ(page.result(), http::status::ok);
    EXPECT_NE(page.body().find("<title>Radio desk</title>"), std::string::npos);
    for (const HttpResponse* response : {&exchanged, &page}) {
        EXPECT_EQ((*response)["Content-Security-Policy"], "default-src 'self'; frame-ancestors 'none'");
        EXPECT_EQ((*response)["X-Frame-Options"], "DENY");
        EXPECT_EQ((*response)["X-Content-Type-Options"], "nosniff");
        EXPECT_EQ((*response)[http::field::cache_control], "no-store");
        EXPECT_EQ((*response)["Referrer-Policy"], "no-referrer");
        for (const auto& header : *response) EXPECT_FALSE(std::string(header.name_string()).starts_with("Access-Control"));
    }
    // The page's own files, and nothing that would load from elsewhere.
    for (const char* asset : {"/desk.js", "/desk.css", "/radiodesk.svg"}) EXPECT_EQ(get(asset).result(), http::status::ok) << asset;
    EXPECT_EQ(page.body().find("http"), std::string::npos) << "the page names another host";
}

TEST_F(DeskTest, TheFilesViewListsPersonalitiesAndImagesWithBandDateAndFirstTextLine) {
    write_bytes(file("short.per"), std::vector<std::uint8_t>(873));
    write_bytes(file("RADIO.img"), std::vector<std::uint8_t>(256));
    write_bytes(file("notes.txt"), {'x'});
    const json files = json_of(get("/api/files"))["files"];
    std::vector<std::string> names;
    for (const json& f : files) names.push_back(f["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"EMPTY.PER", "RADIO.img", "UHF460.PER", "UNIT7.PER", "short.per"}));
    EXPECT_EQ(files[3]["band"], "VHF 150 - 174");
    EXPECT_EQ(files[3]["date"], "07/04/91");
    EXPECT_EQ(files[3]["text"], "NORTH SITE");
    EXPECT_EQ(files[1]["kind"], "image");
    EXPECT_EQ(files[4]["problem"], "File is not a correct Personality (more than 872 bytes, not 872)");
}

// The form, the list and the upload take a personality file as radioprog
// does: 871 bytes with the last as 0, and the tools' words for any other length.
TEST_F(DeskTest, TheDeskTakesThePersonalityFilesTheToolsProgram) {
    std::vector<std::uint8_t> whole = read_bytes(file("UNIT7.PER"));
    ASSERT_EQ(whole.back(), 0);
    const std::vector<std::uint8_t> short_file(whole.begin(), whole.end() - 1);
    write_bytes(file("SHORT.PER"), short_file);
    write_bytes(file("LONG.PER"), std::vector<std::uint8_t>(873));
    const json files = json_of(get("/api/files"))["files"];
    for (const json& f : files) {
        if (f["name"] == "SHORT.PER") {
            EXPECT_EQ(f["text"], "NORTH SITE");
        } else if (f["name"] == "LONG.PER") {
            EXPECT_EQ(f["problem"], "File is not a correct Personality (more than 872 bytes, not 872)");
        }
    }
    EXPECT_EQ(get("/api/open?name=SHORT.PER").result(), http::status::ok);
    EXPECT_EQ(json_of(get("/api/open?name=LONG.PER"))["error"],
              "LONG.PER: File is not a correct Personality (more than 872 bytes, not 872)");

    EXPECT_EQ(json_of(post("/api/upload", {{"name", "UP.PER"}, {"content_base64", base64_of(short_file)}}))["saved"],
              "UP.PER");
    EXPECT_EQ(read_bytes(file("UP.PER")), whole);
    EXPECT_EQ(json_of(post("/api/upload", {{"name", "BAD.PER"}, {"content_base64", base64_of({1, 2, 3})}}))["error"],
              "BAD.PER: File is not a correct Personality (3 bytes, not 872)");
}

TEST_F(DeskTest, EachChangeIsCheckedAsPerseditCheckAndRadioprogDoBesideItsField) {
    const json form = json_of(get("/api/open?name=UNIT7.PER"));
    ASSERT_EQ(form["fields"][0]["name"], "band");
    EXPECT_NE(form["fields"][0]["comment"].get<std::string>().find("VHF 150-174"), std::string::npos);

    struct Case {
        const char* field;
        const char* value;
        const char* says;
        bool refused;
    };
    for (const Case& c : {Case{"channel.1.rx_freq_mhz", "155.0251", "off the 6.25 kHz raster", false},
                          Case{"channel.1.tx_freq_mhz", "462.5625", "The radio would hold 52.9625 MHz.", true}}) {
        const json checked = json_of(post("/api/check", {{"file", "UNIT7.PER"}, {"changes", {{c.field, c.value}}}}));
        ASSERT_FALSE(checked["problems"].empty()) << c.field;
        EXPECT_EQ(checked["problems"][0]["name"], c.field);
        EXPECT_NE(checked["problems"][0]["problem"].get<std::string>().find(c.says), std::string::npos)
            << checked["problems"][0]["problem"];
        EXPECT_EQ(checked["problems"][0]["refused"], c.refused);
    }
    // What the radio would hold comes with the value the page may put in at one click.
    const json fixable = json_of(post("/api/check", {{"file", "UNIT7.PER"}, {"changes", {{"channel.1.rx_freq_mhz", "155.0254"}}}}));
    ASSERT_FALSE(fixable["problems"].empty());
    EXPECT_EQ(fixable["problems"][0]["fix"], "155.025");
    const json typed = json_of(post("/api/check", {{"file", "UNIT7.PER"}, {"changes", {{"channel.1.rx_freq_mhz", "abc"}}}}));
    ASSERT_EQ(typed["invalid"].size(), 1u);
    EXPECT_EQ(typed["invalid"][0]["name"], "channel.1.rx_freq_mhz");
    EXPECT_EQ(typed["invalid"][0]["problem"], "'abc' is not a frequency in MHz, such as 155.025");
    EXPECT_TRUE(typed["differences"].empty());
    const json flag = json_of(post("/api/check", {{"file", "UNIT7.PER"}, {"changes", {{"channel.1.bsy", "yes"}}}}));
    EXPECT_TRUE(flag["invalid"].empty());
    EXPECT_EQ(flag["differences"], json({"channel.1.bsy: 0 -> 1"}));
}

TEST_F(DeskTest, ASaveWritesWhatPerseditSetWritesAndListsTheChangesAsPerseditDiff) {
    // Computed before the save, which replaces the file this reads.
    const std::vector<std::uint8_t> expected =
        set_as_persedit_does(file("UNIT7.PER"), {{"channel.1.rx_freq_mhz", "155.025"}, {"radio_text.line_2", "BAY 3"}});
    const json changes = {{"channel.1.rx_freq_mhz", "155.025"}, {"radio_text.line_2", "BAY 3"}};
    const json checked = json_of(post("/api/check", {{"file", "UNIT7.PER"}, {"changes", changes}}));
    // The json object sorts its keys and so holds channel.1 first, yet radio_text.line_2 is
    // expected first: the list does not follow the order of the request.
    EXPECT_EQ(checked["differences"],
              json({"radio_text.line_2: \"\" -> \"BAY 3\"", "channel.1.rx_freq_mhz: 151.625 -> 155.025"}));
    const json saved = json_of(post("/api/save", {{"file", "UNIT7.PER"}, {"changes", changes}}));
    EXPECT_EQ(saved["saved"], "UNIT7.PER");
    EXPECT_EQ(saved["differences"], checked["differences"]);
    EXPECT_EQ(read_bytes(file("UNIT7.PER")), expected);
}

TEST_F(DeskTest, ASaveIsRefusedWithTheReasonWhileAnotherToolHoldsTheFile) {
    const std::vector<std::uint8_t> before = read_bytes(file("UNIT7.PER"));
    // The test plays the other tool itself, and other stays in scope to the end, past the refused
    // save. The lock must therefore turn away a second holder within the same process, which POSIX
    // fcntl record locks would not do.
    LockedFile other;
    FileError error;
    ASSERT_TRUE(lock_and_read_file(other, file("UNIT7.PER"), 873, &error)) << error.text;
    const HttpResponse refused =
        post("/api/save", {{"file", "UNIT7.PER"}, {"changes", {{"channel.1.rx_freq_mhz", "155.025"}}}});
    EXPECT_EQ(refused.result(), http::status::conflict);
    EXPECT_NE(json_of(refused)["error"].get<std::string>().find("in use by another program"), std::string::npos)
        << refused.body();
    EXPECT_EQ(read_bytes(file("UNIT7.PER")), before);
}

// The page says what keeps the file from being written (its permissions, or
// on Windows its Read-only attribute) and how to mend it.
TEST_F(DeskTest, ASaveOfAReadOnlyFileSaysWhatKeepsItAndHowToMendIt) {
    namespace fs = std::filesystem;
    const std::vector<std::uint8_t> before = read_bytes(file("UNIT7.PER"));
    fs::permissions(file("UNIT7.PER"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    FileError error;
    const bool writable = can_replace_file(file("UNIT7.PER"), &error);
    if (!writable) {
        const HttpResponse refused =
            post("/api/save", {{"file", "UNIT7.PER"}, {"changes", {{"channel.1.rx_freq_mhz", "155.025"}}}});
        EXPECT_EQ(refused.result(), http::status::conflict);
        EXPECT_FALSE(error.remedy.empty());
        EXPECT_EQ(json_of(refused)["error"], "UNIT7.PER: " + file_error_words(error) + "; the file was left as it was");
        EXPECT_EQ(read_bytes(file("UNIT7.PER")), before);
    }
    fs::permissions(file("UNIT7.PER"), fs::perms::owner_write, fs::perm_options::add);
    if (writable) GTEST_SKIP() << "this user writes any file (root)";
}

TEST_F(DeskTest, SaveAsAnExistingFileAsksFirstAndReplacesOnlyWhenTold) {
    const std::vector<std::uint8_t> uhf = read_bytes(file("UHF460.PER"));
    // With no changes a save under another name must give a byte-for-byte copy, which the last
    // check relies on.
    const json request = {{"file", "UNIT7.PER"}, {"changes", json::object()}, {"save_as", "UHF460.PER"}};
    const json asked = json_of(post("/api/save", request));
    EXPECT_EQ(asked["exists"], true);
    EXPECT_EQ(asked["question"], "UHF460.PER exists. Replace it?");
    EXPECT_EQ(read_bytes(file("UHF460.PER")), uhf);
    json replace = request;
    replace["overwrite"] = true;
    EXPECT_EQ(json_of(post("/api/save", replace))["saved"], "UHF460.PER");
    EXPECT_EQ(read_bytes(file("UHF460.PER")), read_bytes(file("UNIT7.PER")));
}

TEST_F(DeskTest, NewDuplicateUploadAndDownloadNeverWriteOverAFileUnasked) {
    const HttpResponse made = post("/api/new", {{"name", "NEW.PER"}});
    EXPECT_EQ(made.result(), http::status::ok);
    const PersonalityBytes template_bytes = serialize_personality(new_personality());
    EXPECT_EQ(read_bytes(file("NEW.PER")), std::vector<std::uint8_t>(template_bytes.begin(), template_bytes.end()));
    // A taken name is a plain conflict for new and duplicate, whereas upload answers with exists,
    // as a save under another name does, so that the page can ask and send again with overwrite.
    EXPECT_EQ(post("/api/new", {{"name", "UNIT7.PER"}}).result(), http::status::conflict);

    EXPECT_EQ(json_of(post("/api/duplicate", {{"file", "UNIT7.PER"}, {"save_as", "COPY.PER"}}))["saved"], "COPY.PER");
    EXPECT_EQ(read_bytes(file("COPY.PER")), read_bytes(file("UNIT7.PER")));
    EXPECT_EQ(post("/api/duplicate", {{"file", "UNIT7.PER"}, {"save_as", "UHF460.PER"}}).result(), http::status::conflict);

    const std::vector<std::uint8_t> uhf = read_bytes(file("UHF460.PER"));
    EXPECT_EQ(json_of(post("/api/upload", {{"name", "UP.PER"}, {"content_base64", base64_of(uhf)}}))["saved"], "UP.PER");
    EXPECT_EQ(read_bytes(file("UP.PER")), uhf);
    EXPECT_EQ(json_of(post("/api/upload", {{"name", "UNIT7.PER"}, {"content_base64", base64_of(uhf)}}))["exists"], true);
    EXPECT_NE(read_bytes(file("UNIT7.PER")), uhf);
    // The three bytes encode to the valid base64 text AQID, so it is the decoded content that is
    // refused, and no file may be left behind.
    EXPECT_EQ(post("/api/upload", {{"name", "HALF.PER"}, {"content_base64", base64_of({1, 2, 3})}}).result(),
              http::status::bad_request);
    EXPECT_FALSE(std::filesystem::exists(file("HALF.PER")));

    const HttpResponse download = get("/api/download?name=UNIT7.PER");
    // The body is the file's own bytes, not JSON around them.
    EXPECT_EQ(download.body(), std::string(read_text(file("UNIT7.PER"))));
    EXPECT_EQ(download[http::field::content_disposition], "attachment; filename=\"UNIT7.PER\"");
}

TEST_F(DeskTest, TheReportIsPersprintsWithTheChangesNotYetSaved) {
    const json changes = {{"radio_text.line_1", "SOUTH SITE"}};
    const json answer = json_of(post("/api/report", {{"file", "UNIT7.PER"}, {"changes", changes}}));
    PersonalityRecord record;
    std::string reason;
    ASSERT_TRUE(personality_of_content(read_bytes(file("UNIT7.PER")), PersonalityLengths::exact, record, reason));
    std::string problem;
    ASSERT_TRUE(set_personality_field(record, "radio_text.line_1", "SOUTH SITE", problem));
    std::string expected;
    print_report(expected, record, "UNIT7.PER");
    EXPECT_EQ(answer["report"], expected);
}

TEST_F(DeskTest, TheRunLogIsFilteredByToolOutcomeAndDayAndGoesOutAsCsv) {
    // Four lines: a success whose file name begins with an equals sign for the CSV check, a
    // failure, a line that is not JSON, and valid JSON with fields of the wrong types, which must
    // still count as a row.
    const std::string log =
        R"({"time":"2026-12-24T10:00:00+01:00","tool":"radioprog","device":"/dev/ttyUSB0","file":"=cmd|' /C calc'!A0","outcome":"programmed","status":0})"
        "\n"
        R"({"time":"2026-12-25T09:00:00+01:00","tool":"radioread","device":"/dev/ttyUSB0","outcome":"no answer","status":4})"
        "\nnot json\n"
        R"({"time":7,"tool":["odd"],"status":"x"})"
        "\n";
    write_bytes(desk.run_log_path, std::vector<std::uint8_t>(log.begin(), log.end()));
    struct Case {
        const char* query;
        std::size_t rows;
    };
    // The first record is the one that succeeded, with status 0 and the outcome text
    // \"programmed\", so the filter does not compare that text with the query. The other two rows
    // count as failed, among them the odd one, which has no outcome and a status of \"x\".
    for (const Case& c : {Case{"", 3}, Case{"?tool=radioprog", 1}, Case{"?outcome=failed", 2},
                          Case{"?outcome=succeeded&day=2026-12-24", 1}, Case{"?day=2026-12-25", 1}}) {
        const json answer = json_of(get(std::string("/api/runs") + c.query));
        EXPECT_EQ(answer["rows"].size(), c.rows) << c.query;
        // The unreadable line has no tool, outcome or day to compare, so it is counted whatever
        // the filter.
        EXPECT_EQ(answer["unreadable"], 1) << c.query;
    }
    const HttpResponse csv = get("/api/runs.csv?tool=radioprog");
    EXPECT_EQ(csv[http::field::content_type], "text/csv; charset=utf-8");
    EXPECT_TRUE(csv.body().starts_with("time,tool,version,device,")) << csv.body();
    // A spreadsheet takes the file name as text, not as a formula.
    EXPECT_NE(csv.body().find("\"'=cmd|' /C calc'!A0\""), std::string::npos) << csv.body();
}

TEST_F(DeskTest, ThePortChosenIsRememberedForTheNextRun) {
    // Before any choice the port is an empty string, not a missing field.
    EXPECT_EQ(json_of(get("/api/ports"))["chosen"], "");
    EXPECT_EQ(post("/api/port", {{"path", "/dev/ttyUSB0"}}).result(), http::status::ok);
    // The choice lives in the settings file, which the next run reads.
    EXPECT_TRUE(read_text(desk.settings_path).find("/dev/ttyUSB0") != std::string::npos);
    EXPECT_EQ(json_of(get("/api/ports"))["chosen"], "/dev/ttyUSB0");
}

// The port in use: the tools' port when RADIO_COM1/2 names it, then the one
// remembered, then zel.ovr's; a device not among the ports is missing, said
// with the next step, and is never replaced by another or the simulated radio.
TEST_F(DeskTest, ThePortInUseIsTheConfiguredOneThenTheRememberedOneAndAMissingOneIsSaid) {
    struct Case {
        const char* what;
        std::vector<NamedPort> named;
        std::string remembered;
        std::string in_use;
    };
    const std::vector<Case> cases = {
        {"RADIO_COM1 names the tools' port", {{"/dev/pts/7", "zel.ovr port 1", true, true}, {"/dev/ttyS1", "zel.ovr port 2", false, false}},
         "/dev/ttyUSB0", "/dev/pts/7"},
        {"zel.ovr's port by default: the remembered one first", {{"/dev/ttyS0", "zel.ovr port 1", false, true}}, "/dev/ttyUSB0",
         "/dev/ttyUSB0"},
        {"the simulated radio only when remembered so", {{"/dev/ttyS0", "zel.ovr port 1", false, true}}, "simulated", "simulated"},
        {"nothing remembered", {{"/dev/ttyS0", "zel.ovr port 1", false, true}}, "", "/dev/ttyS0"},
    };
    for (const Case& c : cases) EXPECT_EQ(port_in_use(c.named, c.remembered), c.in_use) << c.what;

    std::vector<SerialPortEntry> ports(2);
    ports[0].path = "/dev/ttyUSB0";
    ports[0].kind = "USB adapter (ftdi_sio)";
    ports[0].access_hint = "join group dialout";
    ports[0].roles = {"zel.ovr port 2"};
    ports[1].path = "/dev/ttyUSB7";
    ports[1].unusable = "does not exist";
    ports[1].roles = {"zel.ovr port 1 (the tools' port now)"};
    // The page's lines are sentences with the next step, not --list-ports' columns.
    const json listed = port_picker_of(ports, "", "/dev/ttyUSB0")["ports"];
    EXPECT_EQ(listed[0]["line"],
              "/dev/ttyUSB0, USB adapter (ftdi_sio), free; you may not open it: join group dialout; zel.ovr port 2");
    EXPECT_EQ(listed[1]["line"],
              "/dev/ttyUSB7 cannot be used (does not exist): plug the radio's adapter in, or pick another port; "
              "zel.ovr port 1 (the tools' port now)");
    const json here = port_picker_of(ports, "", "/dev/ttyUSB0")["in_use"];
    EXPECT_EQ(here["missing"], false) << here;
    const json gone = port_picker_of(ports, "/dev/ttyUSB7", "/dev/ttyUSB7")["in_use"];
    EXPECT_EQ(gone["device"], "/dev/ttyUSB7") << gone;
    EXPECT_EQ(gone["missing"], true) << gone;
    EXPECT_EQ(gone["next_step"], "/dev/ttyUSB7 is missing: plug the radio's adapter in, or pick another port") << gone;
    EXPECT_EQ(port_picker_of(ports, "simulated", "simulated")["in_use"]["missing"], false);
}

// The port in use as the page chose it (another tab may have had the desk
// remember another): asked by port=, answered for it alone, and not remembered.
TEST_F(DeskTest, ThePortPickerAnswersForThePortThePageAsksAbout) {
    ASSERT_EQ(post("/api/port", {{"path", "/dev/ttyUSB96"}}).result(), http::status::ok);
    EXPECT_EQ(json_of(get("/api/ports"))["in_use"]["device"], "/dev/ttyUSB96");
    const struct {
        const char* query;
        const char* device;
        bool missing;
        const char* next_step;
    } cases[] = {
        {"?port=simulated", "simulated", false, ""},
        {"?port=%2Fdev%2FttyUSB9", "/dev/ttyUSB9", true, "/dev/ttyUSB9 is missing: plug the radio's adapter in, or pick another port"},
        {"?port=", "/dev/ttyUSB96", true, "/dev/ttyUSB96 is missing: plug the radio's adapter in, or pick another port"},
    };
    for (const auto& c : cases) {
        const json picker = json_of(get(std::string("/api/ports") + c.query));
        EXPECT_EQ(picker["in_use"]["device"], c.device) << c.query;
        EXPECT_EQ(picker["in_use"]["missing"], c.missing) << c.query;
        EXPECT_EQ(picker["in_use"]["next_step"], c.next_step) << c.query;
        EXPECT_EQ(picker["chosen"], "/dev/ttyUSB96") << c.query;
    }
}

// Another folder, typed: a whole path to a folder, else refused and the
// folder served stays; once open, its files are listed, the same confinement
// holds there, and the folders used are remembered newest first beside the
// port chosen.
TEST_F(DeskTest, AnotherFolderIsServedWithTheSameConfinementAndRemembered) {
    const std::string other = dir.file("other");
    std::filesystem::create_directories(other);
    std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/UHF460.PER", other + "/UHF460.PER");
    ASSERT_EQ(post("/api/port", {{"path", "/dev/ttyUSB0"}}).result(), http::status::ok);
    struct Case {
        std::string path;
        http::status status;
        const char* says;
    };
    for (const Case& c : {Case{"other", http::status::bad_request, "other: give the folder's whole path"},
                          Case{dir.file("missing"), http::status::conflict, ": is no folder"},
                          Case{file("UNIT7.PER"), http::status::conflict, ": is no folder"}}) {
        const HttpResponse refused = post("/api/folder", {{"path", c.path}});
        EXPECT_EQ(refused.result(), c.status) << c.path;
        EXPECT_NE(json_of(refused)["error"].get<std::string>().find(c.says), std::string::npos) << refused.body();
        EXPECT_EQ(json_of(get("/api/folders"))["folder"], folder_path()) << c.path;
    }
    ASSERT_EQ(post("/api/folder", {{"path", other}}).result(), http::status::ok);
    const json listed = json_of(get("/api/files"));
    ASSERT_EQ(listed["files"].size(), 1u) << listed;
    EXPECT_EQ(listed["files"][0]["name"], "UHF460.PER");
    EXPECT_NE(get("/api/open?name=../files/UNIT7.PER").result(), http::status::ok);
    ASSERT_EQ(post("/api/folder", {{"path", folder_path()}}).result(), http::status::ok);
    EXPECT_EQ(json_of(get("/api/folders"))["used"], (json{folder_path(), other}));
    EXPECT_EQ(json_of(get("/api/ports"))["chosen"], "/dev/ttyUSB0");
}

// A settings file another program grew (8 KB here; it became 32 MB when it
// was written back indented): not read, said, and replaced by the desk's own
// setting alone, compact, once a port is chosen.
TEST_F(DeskTest, ASettingsFileTooLargeIsNotReadAndTheChoiceReplacesItCompact) {
    std::filesystem::create_directories(std::filesystem::path(desk.settings_path).parent_path());
    const std::string grown = R"({"port": "/dev/ttyS9", "junk": [)" + std::string(8000, '1') + "]}";
    write_bytes(desk.settings_path, std::vector<std::uint8_t>(grown.begin(), grown.end()));
    const json before = json_of(get("/api/ports"));
    EXPECT_EQ(before["chosen"], "");
    EXPECT_NE(before["notes"].back().get<std::string>().find("is over 4 KiB"), std::string::npos) << before["notes"];
    EXPECT_EQ(post("/api/port", {{"path", "/dev/ttyUSB0"}}).result(), http::status::ok);
    EXPECT_EQ(read_text(desk.settings_path), "{\"port\":\"/dev/ttyUSB0\"}\n");
    EXPECT_EQ(json_of(get("/api/ports"))["chosen"], "/dev/ttyUSB0");
    // A name longer than any device's is not written at all.
    EXPECT_EQ(post("/api/port", {{"path", std::string(5000, 'x')}}).result(), http::status::conflict);
    EXPECT_EQ(json_of(get("/api/ports"))["chosen"], "/dev/ttyUSB0");
}

// Two tabs on one file: the second's save, based on the version it loaded,
// is refused once the first has saved, and says so; nothing of the first's is
// lost unless the second keeps its own with the version it was told.
TEST_F(DeskTest, ASaveBasedOnAVersionTheFileNoLongerHasIsRefusedAndSaysSo) {
    const std::string loaded = json_of(get("/api/open?name=UNIT7.PER"))["version"];
    ASSERT_EQ(loaded.size(), 64u);
    const json first = {{"file", "UNIT7.PER"}, {"save_as", "UNIT7.PER"}, {"version", loaded},
                        {"changes", {{"channel.1.rx_freq_mhz", "155.025"}}}};
    const HttpResponse saved = post("/api/save", first);
    ASSERT_EQ(saved.result(), http::status::ok) << saved.body();
    const std::string after_first = json_of(saved)["version"];
    EXPECT_EQ(after_first, json_of(get("/api/open?name=UNIT7.PER"))["version"]);
    const std::vector<std::uint8_t> first_saved = read_bytes(file("UNIT7.PER"));

    json second = first;
    second["changes"] = {{"radio_text.line_1", "SOUTH SITE"}};
    for (const char* save_as : {"UNIT7.PER", "COPY.PER"}) {
        second["save_as"] = save_as;
        const HttpResponse stale = post("/api/save", second);
        EXPECT_EQ(stale.result(), http::status::conflict) << save_as;
        EXPECT_EQ(json_of(stale)["changed_since"], true) << save_as;
        EXPECT_EQ(json_of(stale)["version"], after_first) << save_as;
        EXPECT_NE(json_of(stale)["error"].get<std::string>().find("was changed since this page opened it"), std::string::npos);
        EXPECT_EQ(read_bytes(file("UNIT7.PER")), first_saved) << save_as;
        EXPECT_FALSE(std::filesystem::exists(file("COPY.PER")));
    }
    // Keep mine: the version now, said in the refusal.
    second["save_as"] = "UNIT7.PER";
    second["version"] = after_first;
    EXPECT_EQ(post("/api/save", second).result(), http::status::ok);
    EXPECT_EQ(json_of(get("/api/open?name=UNIT7.PER"))["fields"].dump().find("SOUTH SITE") != std::string::npos, true);
}

TEST_F(DeskTest, TheSquelchFieldsAreOfferedTheRadiosDigitalCodes) {
    const json codes = json_of(get("/api/digital-codes"))["codes"];
    // The size is asserted first because codes[0] is read next; beyond the count, only the first
    // row is compared with the table.
    ASSERT_EQ(codes.size(), DIGITAL_CODE_ROWS);
    EXPECT_EQ(codes[0]["radio_number"], digital_code_table[0].radio_number);
    EXPECT_EQ(codes[0]["code"], digital_code_table[0].code);
}

TEST_F(DeskTest, QuitEndsTheDeskAfterItsAnswer) {
    EXPECT_EQ(post("/api/quit", json::object()).result(), http::status::ok);
    // The route gives an ordinary 200 answer and raises this flag; it does not end the process
    // itself.
    EXPECT_TRUE(desk.quit);
}

// The channels out as CSV and back: the export with the sheet's changes, an
// import with rows chosen as the changes the page puts in (nothing saved), a
// CSV the radio cannot take refused with its row and column, the file untouched.
TEST_F(DeskTest, TheChannelsGoOutAsCsvAndComeBackAsChangesOfTheSheet) {
    const auto before = files_in(folder_path());
    const json changes = {{"channel.2.rx_freq_mhz", "155.025"}};
    const HttpResponse exported = post("/api/channels-csv", {{"file", "UNIT7.PER"}, {"changes", changes}});
    ASSERT_EQ(exported.result(), http::status::ok) << exported.body();
    const json out = json_of(exported);
    EXPECT_EQ(out["name"], "UNIT7.csv");
    const std::string csv = out["csv"];
    EXPECT_NE(csv.find("\r\n2,,155.025000,"), std::string::npos) << csv;

    const auto imported = [&](const std::string& text, const std::string& rows, const json& with = json::object()) {
        return post("/api/channels-csv/import",
                    {{"file", "UNIT7.PER"}, {"changes", with}, {"csv_name", "radios.csv"}, {"csv", text}, {"rows", rows}});
    };
    // Back over the same changes: nothing more to change.
    EXPECT_EQ(json_of(imported(csv, "1,2", changes))["changes"], json::object());
    // Rows swapped: each channel takes the other's settings the CSV carries, and only those.
    const json swapped = json_of(imported(csv, "2,1"))["changes"];
    EXPECT_EQ(swapped.value("channel.1.rx_freq_mhz", ""), "155.025");
    EXPECT_EQ(swapped.value("channel.2.rx_freq_mhz", ""), "151.625");
    for (const auto& [name, value] : swapped.items()) EXPECT_TRUE(name.starts_with("channel.")) << name;
    // A row for channel 2 alone: channel 1 kept.
    const json channel_2_alone = json_of(imported(csv, ",1"))["changes"];
    for (const auto& [name, value] : channel_2_alone.items()) EXPECT_TRUE(name.starts_with("channel.2.")) << name;

    const std::string comma = "Location,Frequency\r\n1,151.625000\r\n2,\"155,025000\"\r\n";
    const HttpResponse refused_csv = imported(comma, "1,2");
    EXPECT_EQ(refused_csv.result(), http::status::ok);
    EXPECT_EQ(json_of(refused_csv), json({{"refused", "radios.csv:3: Location 2, Frequency: \"155,025000\" is not a "
                                                      "frequency in MHz, such as 155.025"}}));
    EXPECT_EQ(imported(csv, "one,two").result(), http::status::bad_request);
    EXPECT_EQ(files_in(folder_path()), before);
}

}  // namespace
