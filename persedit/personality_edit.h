// persedit edit: a personality's text form in the technician's editor, read
// back and checked until it is right or the changes are discarded.
#pragma once

#include <cstdio>
#include <string>

#include "common/personality.h"

enum class EditOutcome { changed, unchanged, discarded, failed };

// Opens the record's document in the editor. A document with errors lists
// them ("FILE:LINE:COLUMN: ...") on err and asks "(e)dit again, (d)iscard the
// changes" on err, the answer a line of in. On changed the record holds the
// document's values; on failed the reason is said on err.
EditOutcome edit_personality_text(PersonalityRecord& record, const std::string& heading, std::FILE* in,
                                  std::FILE* err);
