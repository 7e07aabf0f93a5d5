/*
 * Runs the simulated radio as a program, returning run_radiosim's result as exit status.
 */
#include "sim/radiosim.h"

int main(int argc, char** argv) { return run_radiosim(argc, argv); }
