#include "link/com_port_names.h"

#include <gtest/gtest.h>

TEST(ComPortNames, NamesBecomeTheDevicePathCreateFileOpensAndTheNamePeopleRead) {
    struct Case {
        const char* given;
        const char* device_path;
        const char* display;
        int number;
    };
    // The source doubles each backslash: "\\\\.\\COM12" is the name \\.\COM12. COM255 and COM256
    // lie on either side of the highest number accepted.
    const Case cases[] = {
        {"COM3", "\\\\.\\COM3", "COM3", 3},
        {"com3", "\\\\.\\COM3", "COM3", 3},
        {"COM12", "\\\\.\\COM12", "COM12", 12},
        {"\\\\.\\COM12", "\\\\.\\COM12", "COM12", 12},
        {"\\\\.\\com7", "\\\\.\\com7", "COM7", 7},
        {"COM255", "\\\\.\\COM255", "COM255", 255},
        // Not COM ports by name: kept as given, for CreateFileW to judge.
        {"COM0", "COM0", "COM0", 0},
        {"COM256", "COM256", "COM256", 0},
        {"COM03", "COM03", "COM03", 0},
        {"COM", "COM", "COM", 0},
        {"COM3:", "COM3:", "COM3:", 0},
        {"\\\\.\\CNCA0", "\\\\.\\CNCA0", "\\\\.\\CNCA0", 0},
        {"/dev/ttyS0", "/dev/ttyS0", "/dev/ttyS0", 0},
    };
    for (const Case& c : cases) {
        // Puts the name into a failure's message, as the cases share the same checks.
        SCOPED_TRACE(c.given);
        EXPECT_EQ(com_device_path(c.given), c.device_path);
        EXPECT_EQ(com_display_name(c.given), c.display);
        EXPECT_EQ(com_port_number(c.given), c.number);
    }
}

// One port under the names Windows gives it; any other name is a port of its own.
TEST(ComPortNames, TheSpellingsOfOneComPortAreOnePort) {
    struct Case {
        const char* first;
        const char* second;
        bool same;
    };
    const Case cases[] = {
        {"COM3", "\\\\.\\COM3", true},
        {"com3", "COM3", true},
        {"\\\\.\\com12", "COM12", true},
        {"COM3", "COM30", false},
        {"COM3", "COM4", false},
        {"\\\\.\\CNCA0", "\\\\.\\CNCA0", true},
        {"\\\\.\\CNCA0", "\\\\.\\CNCA1", false},
        {"COM0", "COM0", true},  // no COM port by name: the same only as given
        {"COM0", "com0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " and " + c.second);
        EXPECT_EQ(same_com_port(c.first, c.second), c.same);
        EXPECT_EQ(same_com_port(c.second, c.first), c.same);
    }
}

TEST(ComPortNames, TheComNameOfAFriendlyNameIsInItsLastParentheses) {
    EXPECT_EQ(com_name_in_friendly_name("USB Serial Port (COM3)"), "COM3");
    EXPECT_EQ(com_name_in_friendly_name("Prolific USB-to-Serial Comm Port (COM12)"), "COM12");
    EXPECT_EQ(com_name_in_friendly_name("Communications Port (com1)"), "COM1");
    EXPECT_EQ(com_name_in_friendly_name("Adapter (rev 2) (COM4)"), "COM4");
    // Parentheses alone are not enough: what they hold must be a COM name.
    EXPECT_EQ(com_name_in_friendly_name("Bluetooth link (LPT1)"), "");
    EXPECT_EQ(com_name_in_friendly_name("No parentheses"), "");
}

TEST(ComPortNames, TheListHasEachPortOnceInNumberOrderWithItsFriendlyNameAndRoles) {
    SerialPortEntry usb10;
    usb10.path = "COM10";
    usb10.kind = "USB Serial Port (COM10)";
    usb10.may_open = true;
    // The copy keeps may_open true; path, kind and held are set anew.
    SerialPortEntry usb3 = usb10;
    usb3.path = "COM3";
    usb3.kind = "USB Serial Port (COM3)";
    usb3.held = true;
    // COM2 comes with the device prefix and must still be listed as "COM2".
    const std::vector<std::string> system = {"COM1", "COM3", "\\\\.\\COM2", "COM10"};
    // COM1 is a default that the system lists, so it takes its role. "com3" finds COM3 despite its
    // case. COM7 is in no other list but was named by the user, so it is added.
    const std::vector<NamedPort> named = {{"COM1", "zel.ovr port 2 (the tools' port now)", false},
                                          {"com3", "zel.ovr port 1", true},
                                          {"COM7", "zel.ovr port 2", true},
                                          {"COM4", "zel.ovr port 1", false}};  // a default the system does not list
    const std::vector<SerialPortEntry> ports = merge_com_ports({usb10, usb3}, system, named);
    std::vector<std::string> lines;
    for (const SerialPortEntry& entry : ports) lines.push_back(format_serial_port(entry));
    const std::vector<std::string> expected = {
        "COM1  serial port  may be opened  free  zel.ovr port 2 (the tools' port now)",
        "COM2  serial port  may be opened  free",
        "COM3  USB Serial Port (COM3)  may be opened  held by another program  zel.ovr port 1",
        "COM7    may be opened  free  zel.ovr port 2",  // named only: the system says what it is
        "COM10  USB Serial Port (COM10)  may be opened  free",
    };
    EXPECT_EQ(lines, expected);
    // Entry 3 is COM7, after COM1, COM2 and COM3. Its empty kind leaves the four spaces in its
    // line above.
    EXPECT_EQ(ports[3].kind, "");
}
