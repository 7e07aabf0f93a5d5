#include "persprint/report_run.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/personality.h"
#include "tool/report.h"
#include "tool/command_line.h"
#include "tool/standard_output.h"

namespace {

constexpr int EXIT_REPORT_OK = 0;
constexpr int EXIT_REPORT_FILE_ERROR = 1;
constexpr int EXIT_OUTPUT_FAILED = 2;
const ToolInfo INFO = {
    "persprint",
    "[OPTION]... PERSONALITY-FILE [REPORT-FILE]",
    "Prints a radio personality file (872 bytes) as a plain-text report, on\n"
    "standard output or into REPORT-FILE, which is created or replaced.\n"
    "A file of another length is reported as an invalid personality.\n",
    {},
    nullptr,
    "Exit status:\n"
    "  0  the report was written (also for an invalid personality)\n"
    "  1  the personality file could not be read, or the report not written\n"
    "  2  wrong command line, or standard output could not be written\n",
};

// Writes the whole text and flushes; false with errno set on any failure.
bool write_text(std::FILE* stream, const std::string& text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

int write_report_file(const char* path, const std::string& text, std::FILE* err) {
    // A regular file (or a new one) is replaced whole, so that a full disk
    // leaves the old report as it was; a device (a printer) is written directly.
    const FileKind kind = kind_of_file(path);
    if (kind == FileKind::missing || kind == FileKind::regular) {
        std::string reason;
        if (!can_replace_file(path, &reason)) {
            std::fprintf(err, "persprint: cannot create report file %s: %s\n", path, reason.c_str());
            return EXIT_REPORT_FILE_ERROR;
        }
        if (!replace_file_atomically(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &reason)) {
            std::fprintf(err, "persprint: cannot write report file %s: %s\n", path, reason.c_str());
            return EXIT_REPORT_FILE_ERROR;
        }
        return EXIT_REPORT_OK;
    }
    std::FILE* report = std::fopen(path, "wb");  // binary: the line feeds and the form feed as they are
    if (!report) {
        std::fprintf(err, "persprint: cannot create report file %s\n", describe_file_error(path, errno).c_str());
        return EXIT_REPORT_FILE_ERROR;
    }
    bool ok = write_text(report, text);
    int error_number = errno;
    if (std::fclose(report) != 0 && ok) {
        ok = false;
        error_number = errno;
    }
    if (!ok) {
        std::fprintf(err, "persprint: cannot write report file %s\n", describe_file_error(path, error_number).c_str());
        return EXIT_REPORT_FILE_ERROR;
    }
    return EXIT_REPORT_OK;
}

}  // namespace

int run_persprint(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    if (auto stop = parse_command_line(argc, argv, INFO, out, err, line)) return exit_code(*stop);
    if (line.operands.empty()) return exit_code(usage_error(INFO, err, "a personality file name is needed"));
    const std::string name = line.operands[0];
    const char* const report_path = line.operands.size() >= 2 ? line.operands[1].c_str() : nullptr;

    std::vector<std::uint8_t> content;
    std::string reason;
    // One byte more than a personality tells a longer file from an exact one.
    if (!read_file_prefix(name, PERSONALITY_FILE_SIZE + 1, FileOpenMode::read, content, &reason)) {
        std::fprintf(err, "persprint: %s: %s\n", name.c_str(), reason.c_str());
        return EXIT_REPORT_FILE_ERROR;
    }

    std::string text;
    if (content.size() == PERSONALITY_FILE_SIZE) {
        PersonalityBytes bytes{};
        std::memcpy(bytes.data(), content.data(), bytes.size());
        print_report(text, parse_personality(bytes), name);
    } else {
        print_invalid_personality(text, name);
    }

    if (report_path) {
        if (identity_of(report_path) != FileIdentity{} && identity_of(report_path) == identity_of(name)) {
            std::fprintf(err, "persprint: %s: is the personality file; the report is not written over it\n", report_path);
            return EXIT_REPORT_FILE_ERROR;
        }
        return write_report_file(report_path, text, err);
    }
    return write_standard_output("persprint", text, out, err) ? EXIT_REPORT_OK : EXIT_OUTPUT_FAILED;
}
