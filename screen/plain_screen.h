// The screen without a terminal: a box is one line on standard error, keys
// come from standard input.
#pragma once

#include "screen/screen.h"

extern const ScreenDriver plain_screen_driver;
