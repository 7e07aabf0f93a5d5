/*
 * The other forms build one text and pass it to the two-string say_problem, which alone prints.
 */
#include "tool/tool_message.h"

void say_problem(std::FILE* err, const char* tool, const std::string& name, const std::string& reason) {
    say_problem(err, tool, name + ": " + reason);
}

void say_problem(std::FILE* err, const char* tool, const std::string& text) {
    // back() is undefined on an empty string, so emptiness is tested first.
    const bool ends_its_line = !text.empty() && text.back() == '\n';
    std::fprintf(err, "%s: %s%s", tool, text.c_str(), ends_its_line ? "" : "\n");
}

void say_warning(std::FILE* err, const char* tool, const std::string& text) { say_problem(err, tool, "warning: " + text); }
