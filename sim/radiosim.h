// The radiosim program: the simulated radio on a pseudo-terminal.
#pragma once

int run_radiosim(int argc, char** argv);
