#include "desk/desk_names.h"

#include <algorithm>

namespace {

constexpr NamedKind<RadioOperation> OPERATIONS[] = {
    {RadioOperation::identify, "identify"},
    {RadioOperation::read, "read"},
    {RadioOperation::program, "program"},
    {RadioOperation::compare, "compare"},
    {RadioOperation::program_image, "program_image"},
    {RadioOperation::program_backup, "program_backup"},
    {RadioOperation::fleet, "fleet"},
};

constexpr NamedKind<RadioEventKind> EVENT_KINDS[] = {
    {RadioEventKind::box, "box"},           {RadioEventKind::question, "question"},
    {RadioEventKind::progress, "progress"}, {RadioEventKind::answer, "answer"},
    {RadioEventKind::radio, "radio"},       {RadioEventKind::outcome, "outcome"},
};

constexpr NamedKind<QuestionKind> QUESTION_KINDS[] = {
    {QuestionKind::any_key, "any_key"},
    {QuestionKind::alternate_reference_oscillator, "alternate_reference_oscillator"},
    {QuestionKind::prescaler, "prescaler"},
    {QuestionKind::overwrite, "overwrite"},
    {QuestionKind::next_radio, "next_radio"},
    {QuestionKind::write, "write"},
};

constexpr NamedKind<RunPhase> PHASES[] = {
    {RunPhase::read, "read"},
    {RunPhase::write, "write"},
    {RunPhase::verify, "verify"},
};

template <typename Kind>
std::string_view name_in(std::span<const NamedKind<Kind>> names, Kind kind) {
    const auto found = std::find_if(names.begin(), names.end(), [&](const NamedKind<Kind>& n) { return n.kind == kind; });
    return found == names.end() ? std::string_view() : found->name;
}

}  // namespace

std::span<const NamedKind<RadioOperation>> radio_operation_names() { return OPERATIONS; }
std::span<const NamedKind<RadioEventKind>> radio_event_kind_names() { return EVENT_KINDS; }
std::span<const NamedKind<QuestionKind>> question_kind_names() { return QUESTION_KINDS; }

std::string_view name_of(RadioOperation operation) { return name_in(radio_operation_names(), operation); }
std::string_view name_of(RadioEventKind kind) { return name_in(radio_event_kind_names(), kind); }
std::string_view name_of(QuestionKind kind) { return name_in(question_kind_names(), kind); }
std::string_view name_of(RunPhase phase) { return name_in(std::span<const NamedKind<RunPhase>>(PHASES), phase); }

std::optional<RadioOperation> radio_operation_named(std::string_view name) {
    for (const NamedKind<RadioOperation>& named : OPERATIONS)
        if (named.name == name) return named.kind;
    return std::nullopt;
}
