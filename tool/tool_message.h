// What a tool says on standard error about a problem: "TOOL: NAME: reason",
// the name being the file, the field or the stream it is about.
#pragma once

#include <cstdio>
#include <string>

// "TOOL: NAME: reason".
void say_problem(std::FILE* err, const char* tool, const std::string& name, const std::string& reason);
// "TOOL: text", for a problem that has no one name. A text that ends its own
// line (several lines, each ended) gets no other newline.
void say_problem(std::FILE* err, const char* tool, const std::string& text);
// "TOOL: warning: text": the run goes on.
void say_warning(std::FILE* err, const char* tool, const std::string& text);
