// The names the desk and its page share: the radio operations the page
// orders, the kinds of a run's events and of its questions. Each has one
// table that turns it into its text and back; the page's desk.js spells
// them so (desk_names_test checks it).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "screen/screen.h"

enum class RadioOperation { identify, read, program, compare, program_image, program_backup, fleet };

enum class RadioEventKind {
    box,       // a box shown: its text and second line
    question,  // a question waited at: what it asks (its QuestionKind), its id and text
    progress,  // done of total, the time left
    answer,    // the answer --yes gave
    radio,     // one radio of a series ended
    outcome,   // the run ended
};

// The transfer a progress step is of, in the order a program run goes
// through them (the read is the backup's, or what the question before the
// write compares; or a read's or a compare's own).
enum class RunPhase { read, write, verify };

template <typename Kind>
struct NamedKind {
    Kind kind;
    std::string_view name;
};

std::span<const NamedKind<RadioOperation>> radio_operation_names();
std::span<const NamedKind<RadioEventKind>> radio_event_kind_names();
std::span<const NamedKind<QuestionKind>> question_kind_names();

std::string_view name_of(RadioOperation operation);
std::string_view name_of(RadioEventKind kind);
std::string_view name_of(QuestionKind kind);
std::string_view name_of(RunPhase phase);
std::optional<RadioOperation> radio_operation_named(std::string_view name);
