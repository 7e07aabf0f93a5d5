#include "desk/desk_run.h"
#include "tool/program_start.h"
#include "tool/tool_host.h"

int main(int argc, char** argv) {
    const ProgramArguments arguments(argc, argv);
    return run_on_this_host(arguments.argc(), arguments.argv(), run_radiodesk);
}
