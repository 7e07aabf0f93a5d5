// The exit statuses that the tools' --help lists, all in one table: what each
// number of common/exit_status.h means in each tool.
#pragma once

enum class ToolName { radioprog, radioread, persprint, persedit };

// "Exit status:" and a line (or more) for each status the tool ends with, in
// the order of their numbers.
const char* exit_status_help(ToolName tool);
