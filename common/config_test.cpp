/*
 * Checks which port load_config picks for a missing, short, full or overlong file, and whether it
 * reports the file as read. Each case writes its own file and loads it twice into the same record.
 */
#include "common/config.h"

#include <gtest/gtest.h>

#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

namespace {

// exists separates an empty file, which loads and gives COM2, from a missing one, which fails and
// gives COM1.
struct ConfigCase {
    const char* what;
    std::vector<std::uint8_t> content;  // empty with exists=false: no file
    bool exists;
    bool result;
    ComPort com_port;
};

TEST(LoadConfig, PortFromFileContent) {
    const std::vector<ConfigCase> cases = {
        {"missing file", {}, false, false, ComPort::com1},
        {"byte 4 = 1", {9, 9, 9, 9, 1, 9, 9, 9}, true, true, ComPort::com1},
        {"byte 4 = 2", {0, 0, 0, 0, 2, 0, 0, 0}, true, true, ComPort::com2},
        {"byte 4 = 0", {0, 0, 0, 0, 0, 0, 0, 0}, true, true, ComPort::com2},
        {"byte 4 = 3", {0, 0, 0, 0, 3, 0, 0, 0}, true, true, ComPort::com2},
        {"byte 4 = 255", {0, 0, 0, 0, 255, 0, 0, 0}, true, true, ComPort::com2},
        {"four bytes", {1, 1, 1, 1}, true, true, ComPort::com2},
        {"empty file", {}, true, true, ComPort::com2},
        {"twelve bytes", {0, 0, 0, 0, 1, 0, 0, 0, 2, 2, 2, 2}, true, true, ComPort::com1},
    };
    for (const ConfigCase& c : cases) {
        // A new directory for each case keeps an earlier case's file from being found.
        TempDir dir;
        const std::string path = dir.file("zel.ovr");
        if (c.exists) write_bytes(path, c.content);
        ConfigRecord config;
        // Starting from COM2 shows that a missing file really sets COM1.
        config.com_port = ComPort::com2;  // what it held before is not kept
        for (int load = 0; load < 2; ++load) {  // loading twice gives the same port
            EXPECT_EQ(load_config(config, path), c.result) << c.what;
            EXPECT_EQ(config.com_port, c.com_port) << c.what;
        }
    }
}

}  // namespace
