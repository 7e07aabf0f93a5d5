// The port picker over a pseudo-terminal the tools are told to use and a
// symbolic link to it: a link and its target are one port.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "tests/desk_fixture.h"

namespace {

TEST_F(DeskTest, ALinkToAListedDeviceIsThereAndListedByItsDevice) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string device = ::ptsname(master);
    desk.configured_ports = [device] { return std::vector<NamedPort>{{device, "zel.ovr port 1 (the tools' port now)", true, true}}; };
    const std::string link = dir.file("radio-link");
    std::filesystem::create_symlink(device, link);

    const nlohmann::json in_use = json_of(get("/api/ports?port=" + link))["in_use"];
    EXPECT_EQ(in_use["device"], link) << in_use;
    EXPECT_EQ(in_use["listed_as"], device) << in_use;
    EXPECT_EQ(in_use["missing"], false) << in_use;
    EXPECT_EQ(in_use["next_step"], "") << in_use;
    ::close(master);
}

}  // namespace
