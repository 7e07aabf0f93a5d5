/*
 * Gives a link its first set of events, functions that do nothing, so that its code can call them
 * without a test for null.
 */
#include "link/link_events.h"

namespace {

void tell_nothing(void*) {}
void tell_nothing_of(void*, LinkResult) {}
void tell_nothing_of_transfer(void*, LinkTransfer) {}
void tell_no_progress(void*, int, int, std::int32_t) {}
void tell_no_problem(void*, const std::string&) {}

}  // namespace

// The entries must stand in the order LinkEvents declares them.
const LinkEvents silent_link_events = {
    .conversation_begins = tell_nothing,
    .conversation_failed = tell_nothing_of,
    .transfer_begins = tell_nothing_of_transfer,
    .transfer_progress = tell_no_progress,
    .read_failed = tell_nothing,
    .verification_begins = tell_nothing,
    .verification_failed = tell_nothing,
    .port_not_opened = tell_no_problem,
    .port_not_restored = tell_nothing,
};
