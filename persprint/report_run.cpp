#include "persprint/report_run.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/personality.h"
#include "tool/report.h"
#include "tool/command_line.h"
#include "tool/exit_status_help.h"
#include "tool/standard_output.h"
#include "tool/tool_message.h"

namespace {

const ToolInfo INFO = {
    "persprint",
    "[OPTION]... PERSONALITY-FILE [REPORT-FILE]",
    "Prints a radio personality file (872 bytes) as a plain-text report, on\n"
    "standard output or into REPORT-FILE, which is created or replaced.\n"
    "A file of another length is reported as an invalid personality.\n",
    {},
    nullptr,
    exit_status_help(ToolName::persprint),
};

// Writes the whole text and flushes; false with errno set on any failure.
bool write_text(std::FILE* stream, const std::string& text) {
    // Cleared so that an old error number is not reported for this write.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // fflush comes first in the condition so that it runs even after a short fwrite. A small text
    // may sit in the buffer until then, and a full device shows only here.
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

ExitStatus write_report_file(const char* path, const std::string& text, std::FILE* err) {
    // A regular file (or a new one) is replaced whole, so that a full disk
    // leaves the old report as it was; a device (a printer) is written directly.
    const FileKind kind = kind_of_file(path);
    if (kind == FileKind::missing || kind == FileKind::regular) {
        FileError error;
        if (!can_replace_file(path, &error)) {
            say_problem(err, INFO.name, std::string("cannot create report file ") + path + ": " + file_error_words(error));
            return ExitStatus::report_failed;
        }
        if (!replace_file_atomically(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &error)) {
            say_problem(err, INFO.name, std::string("cannot write report file ") + path + ": " + error.text);
            return ExitStatus::report_failed;
        }
        return ExitStatus::done;
    }
    std::FILE* report = std::fopen(path, "wb");  // binary: the line feeds and the form feed as they are
    if (!report) {
        say_problem(err, INFO.name, "cannot create report file " + describe_file_error(path, errno));
        return ExitStatus::report_failed;
    }
    bool ok = write_text(report, text);
    int error_number = errno;
    if (std::fclose(report) != 0 && ok) {
        ok = false;
        error_number = errno;
    }
    if (!ok) {
        say_problem(err, INFO.name, "cannot write report file " + describe_file_error(path, error_number));
        return ExitStatus::report_failed;
    }
    return ExitStatus::done;
}

}  // namespace

int run_persprint(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    if (auto stop = parse_command_line(argc, argv, INFO, out, err, line)) return exit_code(*stop);
    if (line.operands.empty()) return exit_code(usage_error(INFO, err, "a personality file name is needed"));
    const std::string name = line.operands[0];
    // Points into line.operands, which must stay unchanged while it is used. Operands after the
    // second are ignored.
    const char* const report_path = line.operands.size() >= 2 ? line.operands[1].c_str() : nullptr;

    std::vector<std::uint8_t> content;
    FileError error;
    // One byte more than a personality tells a longer file from an exact one.
    if (!read_file_prefix(name, PERSONALITY_FILE_SIZE + 1, FileOpenMode::read, content, &error)) {
        say_problem(err, INFO.name, name, error.text);
        return exit_code(ExitStatus::report_failed);
    }

    std::string text;
    // With a limit of 873 bytes, a file of 872 gives 872 and any longer one gives 873, so this
    // comparison catches both short and long files.
    if (content.size() == PERSONALITY_FILE_SIZE) {
        PersonalityBytes bytes{};
        std::memcpy(bytes.data(), content.data(), bytes.size());
        print_report(text, parse_personality(bytes), name);
    } else {
        print_invalid_personality(text, name);
    }

    if (report_path) {
        // Compares the files themselves and not their names, so a link to the personality is
        // refused as well. It must come before write_report_file, which would replace the input.
        // An empty identity never counts as a match.
        if (identity_of(report_path) != FileIdentity{} && identity_of(report_path) == identity_of(name)) {
            say_problem(err, INFO.name, report_path, "is the personality file; the report is not written over it");
            return exit_code(ExitStatus::report_failed);
        }
        return exit_code(write_report_file(report_path, text, err));
    }
    return exit_code(write_standard_output(INFO.name, text, out, err) ? ExitStatus::done : ExitStatus::failed);
}
