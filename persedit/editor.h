// The technician's editor on a file of its own, for persedit edit.
#pragma once

#include <cstdlib>
#include <string>

struct RunCleanups;

// Writes the text into a new file of this user alone in $TMPDIR (else /tmp),
// named persedit-XXXXXX.toml so that the editor knows the syntax. False with
// the reason when it cannot be made.
bool make_edit_file(const std::string& text, std::string& path, std::string* reason);

// Runs $VISUAL, else $EDITOR, else vi on the file, through the shell as
// git and crontab do, so the variable may hold arguments ("emacs -nw").
// Ctrl-C and Ctrl-\ go to the editor alone while it runs. A signal that ends
// persedit meanwhile ends the editor too (on POSIX its whole process group),
// then the cleanups are done. True when the editor ended with status 0; else
// false with the reason.
bool run_editor(const std::string& path, RunCleanups& cleanups, std::string* reason);

// Which editor edit runs, in this platform's words for --help.
extern const char* const EDITOR_CHOICE_WORDS;

// $VISUAL, else $EDITOR, else the platform's own editor (vi, Notepad).
inline std::string chosen_editor(const char* platform_editor) {
    for (const char* name : {"VISUAL", "EDITOR"})
        if (const char* value = std::getenv(name); value && value[0] != '\0') return value;
    return platform_editor;
}
