// The personality as the technician's sheet: where each field of the form
// sits (the header, the radio text, the channel grid, the tone tables, the
// options, the Advanced section), its label in the radio's words, what kind
// of control shows it and the choices of a choice. The values stay those of
// the form (personality_form.h), so a change made in the sheet is the change
// persedit set makes.
#pragma once

#include <nlohmann/json.hpp>

#include "common/personality.h"

// {"fields": {NAME: {"label", "kind", "about", "choices"?, "length"?,
//   "unused"?: {"when", "values", "why"}}},
//  "header": [NAME...], "text": [NAME...],
//  "grid": [{"label", "cells": [NAME, NAME], "values"?: [NAME, NAME]}...],
//  "tones": [...same], "options": [NAME...], "advanced": [NAME...],
//  "squelch_choices": [{"group", "type", "value", "label"}...],
//  "channels": [[NAME...], [NAME...]]: each channel's settings, key by key
//  the same; "empty_channel": [VALUE...]: those of an empty channel}.
// "about": what the radio takes in the field, in the radio's words.
// kind: "choice", "flag", "frequency", "tone", "text", "shown" (the radio's,
// not typed), "number", "bytes", "squelch" (a squelch type, whose picker
// sets the row's "values" with it: one of "squelch_choices" or a tone typed
// in Hz) or "squelch_value". "unused" names the field whose value, one of
// "values", leaves this one unused, and says why.
nlohmann::json sheet_of(PersonalityRecord& record);
