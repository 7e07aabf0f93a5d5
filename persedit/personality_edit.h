// persedit edit: a personality's text form in the technician's editor, read
// back and checked until it is right and saved, or the changes are discarded.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "common/personality.h"

struct RunCleanups;

// kept: the save failed and the technician gave up; the document stays where
// it was said to be.
enum class EditOutcome { changed, unchanged, discarded, failed, kept };

// Saves the edited record; false when it could not (the reason said on err).
using SaveEditedRecord = std::function<bool(const PersonalityRecord&)>;

// Opens the record's document in the editor. A document with errors lists
// them ("FILE:LINE:COLUMN: ...") on err and asks "(e)dit again, (d)iscard the
// changes" on err, the answer a line of standard input. A changed record is saved; when
// the save fails the document is kept, its place said, and "(e)dit again,
// (g)ive up" asked. On changed the record holds the document's values; on
// failed the reason is said on err. The document is removed at every other
// end, also when a signal ends persedit (through the cleanups).
EditOutcome edit_personality_text(PersonalityRecord& record, const std::string& heading, std::FILE* err,
                                  RunCleanups& cleanups, const SaveEditedRecord& save);
