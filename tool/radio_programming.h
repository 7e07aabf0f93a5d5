// Programming a radio: from a personality (the hardware questions, the
// channel rules and what the radio would not hold, the date stamp, the save)
// or from an image as it is; one radio, one after a backup, or a series; each
// written, verified and its conversation closed.
#pragma once

#include <functional>
#include <string>

#include "codec/radio_image.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/personality.h"
#include "tool/station.h"

struct ProgramRequest {
    // The personality file or the image, as the outcome lines and the log name it.
    std::string name;
    // The radio is read into this file first, and nothing is written when that
    // fails; empty: no backup. One radio only.
    std::string backup;
    // Radio after radio until Esc (tool/radio_series.h); nothing is saved.
    bool repeat = false;
    // From a personality: the date stamp the record is given (MM/DD/YY), and
    // the personality file's lock, held, when the stamped record is to be
    // saved into the file (null: the file is left as it was).
    std::string date_stamp;
    FileLock* save_lock = nullptr;
    // Or, with no backup named above, the radio's 256 bytes read into this
    // image file first, as they are.
    std::string backup_image{};
    // The backup replaces a file of its name (--force); else its save makes a
    // new file or fails, and never overwrites one made since the check.
    bool backup_replaces = false;
    // A series: each radio (numbered from 1) read first into the image this
    // names, a fresh one for each; unset: no backup.
    std::function<std::string(int number)> series_backup{};
    // Write or Cancel asked after the backup and before the first block, with
    // what the write changes (tool/write_question.h); a series asks once,
    // before its first radio. The desk asks; the tools do not.
    bool asks_before_writing = false;
    // The folder the file must be inside (tool/run_files.h); empty: by the path.
    std::string folder{};
};

// The program operation from a personality file: the file read (no_file when
// it does not exist, file_failed when it cannot be read, said in a box), then
// as program_record.
Outcome program_personality_file(Station& station, const ProgramRequest& request);

// The program operation from a record: the hardware questions (declined when
// one is answered N), the channel rules and what the radio would not hold
// (refused, the reason in the outcome's reason), the date stamp, then the
// radio written, the file saved when asked, and the radio verified.
Outcome program_record(Station& station, const ProgramRequest& request, PersonalityRecord record);

// An image to program from a file: 256 bytes whose channel blocks pass their
// checksums, read before anything is touched (with a folder, through it:
// tool/run_files.h). Stops with no_file, or file_failed and the line that
// says why.
Step load_image_file(const std::string& name, RadioImage& image, const std::string& folder = {});

// The program operation from an image: its 256 bytes written exactly as they
// are, and verified.
Outcome program_image(Station& station, const ProgramRequest& request, const RadioImage& image);

// The verify operation: the radio read back and compared with the image,
// then its conversation closed. done, or verify_failed.
Outcome verify_radio(Station& station, const std::string& name, const RadioImage& image);
