/*
 * Checks the naming of port devices by changing the process's real environment and asking the
 * naming functions again. The fixture removes both variables before and after each test, so
 * neither the machine's own settings nor an earlier test reaches the expectations.
 */
#include "link/port_naming.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Sets or (with nullptr) removes an environment variable, on either platform.
void set_variable(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");  // an empty value removes it
#else
    // The 1 lets setenv replace a value that is already there.
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
#endif
}

class PortNaming : public ::testing::Test {
protected:
    void SetUp() override { TearDown(); }
    void TearDown() override {
        set_variable("RADIO_COM1", nullptr);
        set_variable("RADIO_COM2", nullptr);
    }
};

TEST_F(PortNaming, EachPortTakesItsOwnVariableElseThisPlatformsDefault) {
#ifdef _WIN32
    const std::string defaults[] = {"COM1", "COM2"};
#else
    const std::string defaults[] = {"/dev/ttyS0", "/dev/ttyS1"};
#endif
    EXPECT_EQ(default_port_device(ComPort::com1), defaults[0]);
    EXPECT_EQ(default_port_device(ComPort::com2), defaults[1]);
    EXPECT_EQ(configured_port_device(ComPort::com1), defaults[0]);
    EXPECT_EQ(configured_port_device(ComPort::com2), defaults[1]);
    EXPECT_FALSE(port_device_configured(ComPort::com2));
    EXPECT_EQ(configured_port_origin(ComPort::com2), "RADIO_COM2 is not set: the default");

    // Only the second port gets a variable; the first must still give its default, which shows
    // that the two are read separately.
    set_variable("RADIO_COM2", "/dev/ttyUSB0");
    EXPECT_EQ(configured_port_device(ComPort::com2), "/dev/ttyUSB0");
    EXPECT_TRUE(port_device_configured(ComPort::com2));
    EXPECT_EQ(configured_port_origin(ComPort::com2), "RADIO_COM2 names it");
    EXPECT_EQ(configured_port_device(ComPort::com1), defaults[0]);
    EXPECT_FALSE(port_device_configured(ComPort::com1));
    EXPECT_EQ(configured_port_origin(ComPort::com1), "RADIO_COM1 is not set: the default");
}

#ifndef _WIN32
// Here getenv returns a valid pointer to an empty string, so only the check of its first character
// turns it down. Windows is left out because an empty value removes the variable there.
TEST_F(PortNaming, AnEmptyVariableNamesNothing) {
    ::setenv("RADIO_COM1", "", 1);
    EXPECT_FALSE(port_device_configured(ComPort::com1));
    EXPECT_EQ(configured_port_device(ComPort::com1), "/dev/ttyS0");
}
#endif

}  // namespace
