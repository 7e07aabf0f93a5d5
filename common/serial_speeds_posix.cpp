/*
 * Translates between baud and termios codes by a linear search of one table, so both directions
 * agree.
 */
#include "common/serial_speeds_posix.h"

namespace {

struct SerialSpeed {
    unsigned baud;
    speed_t code;
};

// A code need not equal its baud: on Linux B9600 is 13.
constexpr SerialSpeed SPEEDS[] = {
    {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
    {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

}  // namespace

speed_t termios_speed_of_baud(unsigned baud) {
    for (const SerialSpeed& s : SPEEDS)
        if (s.baud == baud) return s.code;
    return B0;
}

unsigned baud_of_termios_speed(speed_t code) {
    for (const SerialSpeed& s : SPEEDS)
        if (s.code == code) return s.baud;
    return 0;
}
