// The speeds a serial device offers, as baud and as termios codes (POSIX:
// a Windows driver sets the baud itself in its DCB): one table, looked up
// both ways.
#pragma once

#include <termios.h>

// B0 for a speed that is not offered.
speed_t termios_speed_of_baud(unsigned baud);
// 0 for a code that is not in the table.
unsigned baud_of_termios_speed(speed_t code);
