// The radio operations as the run frame takes them (tool/run_frame.h), each
// with its own bookkeeping, and what each checks of its files before the
// port is touched: one list for every front end.
#pragma once

#include <memory>
#include <string>

#include "codec/radio_image.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "tool/radio_compare.h"
#include "tool/radio_programming.h"
#include "tool/radio_reading.h"
#include "tool/run_frame.h"

FrameOperation identify_operation();

// The files a read saves into: each may be made or replaced, and the
// personality file is held (an image is not). The problems found, said
// together; none when the run may go on.
std::vector<Outcome> check_reading_files(const ReadingTargets& targets, FileLock& lock);

// The read into the targets; the log names the file also when nothing was
// saved. The lock (check_reading_files) is held as long as the operation.
FrameOperation read_operation(const ReadingTargets& targets, std::shared_ptr<FileLock> lock = nullptr);

// Radio after radio into the folder (tool/reading_series.h).
FrameOperation read_series_operation(const std::string& folder);

// The radio compared with the file loaded (load_file_to_compare).
FrameOperation compare_operation(const CompareRequest& comparison);

// A programming run and the files it checked: the image read, the
// personality file held when it is saved, the backup held when it is
// replaced. Held for as long as the operation.
struct ProgrammingRun {
    ProgramRequest request;  // its save_lock is set by check_programming_files
    bool from_image = false;
    bool saves = false;           // the stamped record is saved into the personality file
    bool replaces_backup = false;  // an existing backup file is replaced (--force)
    RadioImage image{};
    FileLock lock;
    FileLock backup_lock;
};

// What is checked before the port is touched: the image, or the personality
// file when it exists (held when it is saved: a file that is only read is
// not, so that stations on other ports may program from the same master),
// and the backup.
Step check_programming_files(ProgrammingRun& run);

// The program operation from the run's image or personality file.
FrameOperation program_operation(std::shared_ptr<ProgrammingRun> run);
