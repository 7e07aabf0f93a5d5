#include "link/posix_port_diagnosis.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/temp_dir.h"

namespace {

// A made-up machine: files below a temporary root folder.
class MadeUpMachine : public ::testing::Test {
protected:
    void put(const std::string& path, const std::string& text = "") {
        // The leading slash must go: joining an absolute path with operator/ would discard the
        // root and name a file on the real machine.
        const std::filesystem::path file = root.path() / path.substr(1);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void folder(const std::string& path) { std::filesystem::create_directories(root.path() / path.substr(1)); }
    void running(const std::string& pid, const std::string& program) { put("/proc/" + pid + "/comm", program + "\n"); }
    // A USB device with its first interface, and the tty a driver made of it.
    void usb_adapter(const std::string& usb, const std::string& vendor, const std::string& product,
                     const std::string& tty = "") {
        // The ids lie in the device's folder, not in its interface's, so a search that starts at
        // the tty has to climb to reach them.
        put("/sys/bus/usb/devices/" + usb + "/idVendor", vendor + "\n");
        put("/sys/bus/usb/devices/" + usb + "/idProduct", product + "\n");
        folder("/sys/bus/usb/devices/" + usb + "/" + usb + ":1.0");
        // Stopping here leaves an adapter that no driver took: there is no interface folder beside
        // the device, so has_serial_device finds no tty.
        if (tty.empty()) return;
        // As in sysfs: the interface also appears beside its device, holding the tty.
        folder("/sys/bus/usb/devices/" + usb + ":1.0/" + tty);
        folder("/sys/class/tty/" + tty);
        // The link must lead to the interface nested in its device, because the climb from there
        // reaches idVendor one folder up. The copy beside the device has no such parent.
        std::filesystem::create_directory_symlink(root.path() / ("sys/bus/usb/devices/" + usb + "/" + usb + ":1.0"),
                                                  root.path() / ("sys/class/tty/" + tty + "/device"));
        // These numbers choose the udev data file, here /run/udev/data/c188:0.
        put("/sys/class/tty/" + tty + "/dev", "188:0\n");
    }
    // Copies groups as they are now, so a test must set them before this call.
    PortMachine machine() const { return {root.path().string(), "alice", groups}; }

    TempDir root;
    std::vector<unsigned> groups;
};

TEST_F(MadeUpMachine, TheGroupThatOwnsTheDevice) {
    // The device's group: this user's own, or for root (who may give a file
    // to any group) one that is not root's.
    const unsigned gid = ::getegid() != 0 ? ::getegid() : 4242;
    // With no members the line ends in a colon and splits into three fields; the first case checks
    // that the group is still found.
    const std::string line = "dialout:x:" + std::to_string(gid) + ":";
    const struct {
        std::string members;
        std::vector<unsigned> process_groups;
        mode_t mode;
        std::string advice;
    } cases[] = {
        {"", {}, 0660, "join group dialout, then log in again"},
        {"bob", {}, 0660, "join group dialout, then log in again"},
        {"bob,alice", {}, 0660, "log in again: alice was added to group dialout after this login"},
        {"alice", {gid}, 0660, ""},  // the group is not what stands in the way
        {"", {}, 0600, ""},          // nor when the group may not open it either
    };
    for (const auto& c : cases) {
        put("/etc/group", "root:x:0:\n" + line + c.members + "\n");
        put("/dev/ttyUSB0");
        const std::string device = (root.path() / "dev/ttyUSB0").string();
        // An owner of -1 leaves the owner unchanged, so only the group is set, which an ordinary
        // user may do for a group of their own.
        ASSERT_EQ(::chown(device.c_str(), static_cast<uid_t>(-1), gid), 0);
        ::chmod(device.c_str(), c.mode);
        groups = c.process_groups;
        EXPECT_EQ(group_advice(machine(), "/dev/ttyUSB0"), c.advice) << c.members;
    }
}

TEST_F(MadeUpMachine, AnAdapterWithoutItsDeviceAndBrlttyThatTookIt) {
    usb_adapter("1-2", "1a86", "7523");
    usb_adapter("1-3", "046d", "c52b");           // a mouse receiver: no serial adapter
    usb_adapter("1-4", "0403", "6001", "ttyUSB0");  // an adapter with its device
    // Only 1-2 is reported: 046d:c52b is not in the adapter table, and 1-4 has ttyUSB0 under its
    // interface 1-4:1.0.
    ASSERT_EQ(missing_adapter_advice(machine()).size(), 1u);
    EXPECT_EQ(missing_adapter_advice(machine())[0],
              "USB serial adapter CH340 (1a86:7523) at USB 1-2 has no serial device: no driver took it (unplug it "
              "and plug it in again)");

    // The first line names the chip but no ids; the second holds both ids in the PRODUCT form. The
    // daemon does not run yet, so the rule alone must lead to "claims it".
    put("/usr/lib/udev/rules.d/85-brltty.rules", "# CH340\nENV{PRODUCT}==\"1a86/7523/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"bm\"\n");
    EXPECT_EQ(missing_adapter_advice(machine())[0],
              "USB serial adapter CH340 (1a86:7523) at USB 1-2 has no serial device: the braille daemon brltty claims "
              "it (udev rule /usr/lib/udev/rules.d/85-brltty.rules); remove brltty (sudo apt remove brltty) or mask "
              "its rule (sudo ln -s /dev/null /etc/udev/rules.d/85-brltty.rules), then plug the adapter in again");
    // With the process added both signs are present, and the wording changes to the one that names
    // daemon and rule.
    running("812", "brltty");
    EXPECT_NE(missing_adapter_advice(machine())[0].find(
                  "brltty runs and its udev rule /usr/lib/udev/rules.d/85-brltty.rules claims it"),
              std::string::npos);
}

TEST_F(MadeUpMachine, ModemManagerOnAUsbPortUnlessTheDeviceIsMarked) {
    usb_adapter("1-4", "0403", "6001", "ttyUSB0");
    EXPECT_EQ(modem_manager_warning(machine(), "/dev/ttyUSB0"), "");  // ModemManager does not run
    running("77", "ModemManager");
    // The ids are found through the tty's device link, so the suggested rule matches on ATTRS and
    // not on the kernel name.
    EXPECT_EQ(modem_manager_warning(machine(), "/dev/ttyUSB0"),
              "/dev/ttyUSB0: ModemManager runs and may probe this port with modem commands; keep it off with the "
              "udev rule ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", ENV{ID_MM_DEVICE_IGNORE}=\"1\" (in "
              "/etc/udev/rules.d/70-radio-adapter.rules, then plug the adapter in again)");
    EXPECT_EQ(modem_manager_warning(machine(), "/dev/ttyS0"), "");  // it leaves built-in UARTs alone
    // The mark stands on the second line, so the search has to go beyond the first.
    put("/run/udev/data/c188:0", "E:ID_VENDOR_ID=0403\nE:ID_MM_DEVICE_IGNORE=1\n");
    EXPECT_EQ(modem_manager_warning(machine(), "/dev/ttyUSB0"), "");
}

}  // namespace
