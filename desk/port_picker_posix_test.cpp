// The port picker over a pseudo-terminal the tools are told to use and a
// symbolic link to it: a link and its target are one port.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/desk_fixture.h"
#include "tests/pseudo_terminal_posix.h"

namespace {

TEST_F(DeskTest, ALinkToAListedDeviceIsThereAndListedByItsDevice) {
    const PseudoTerminal line = open_pseudo_terminal();
    ASSERT_GE(line.master, 0);
    const std::string device = line.device;
    desk.configured_ports = [device] { return std::vector<NamedPort>{{device, "zel.ovr port 1 (the tools' port now)", true, true}}; };
    const std::string link = dir.file("radio-link");
    std::filesystem::create_symlink(device, link);

    const nlohmann::json in_use = json_of(get("/api/ports?port=" + link))["in_use"];
    EXPECT_EQ(in_use["device"], link) << in_use;
    EXPECT_EQ(in_use["listed_as"], device) << in_use;
    EXPECT_EQ(in_use["missing"], false) << in_use;
    EXPECT_EQ(in_use["next_step"], "") << in_use;
    ::close(line.master);
}

}  // namespace
