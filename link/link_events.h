// What a conversation with the radio came to, and what the link tells the
// technician while it talks. The link draws nothing itself: the tool's frame
// hands in a table of operations that shows it (on the screen, for the tools).
#pragma once

#include <cstdint>
#include <string>

enum class LinkResult {
    done,         // the radio answered and did what was asked: the image moved, or equals the one expected
    no_answer,    // a probe, a character or a whole image did not come
    other_type,   // the radio answered with the type code of another radio
    device_lost,  // the device went away (unplugged, hung up) during the conversation
    mismatch,     // the verification read the image back and it differs
    stopped,      // the run's host asked the conversation to stop (Link::stop), and it did
};

// Which way an image moves.
enum class LinkTransfer { writing, reading };

// Each operation is given the context the table was handed in with. They are
// called at the very point of the conversation where the technician is to
// learn of it: a box that waits for a key holds the conversation there.
struct LinkEvents {
    // The handshake begins.
    void (*conversation_begins)(void* context);
    // The handshake failed: no_answer (after three probes) or other_type.
    void (*conversation_failed)(void* context, LinkResult why);
    // The radio is ready and the image starts to move.
    void (*transfer_begins)(void* context, LinkTransfer transfer);
    // Done of total steps (blocks written, bytes read), after elapsed_cs.
    void (*transfer_progress)(void* context, int done, int total, std::int32_t elapsed_cs);
    // A character of the image did not come.
    void (*read_failed)(void* context);
    // The image written is about to be read back and compared (told by the
    // verifying operation around verify_radio_image).
    void (*verification_begins)(void* context);
    // What was read back differs from what was written, or did not come.
    void (*verification_failed)(void* context);
    // The port could not be opened, with the device and the whole reason.
    void (*port_not_opened)(void* context, const std::string& problem);
    // The port could not be put back as it was.
    void (*port_not_restored)(void* context);
};

// Tells nothing: a link nobody watches (the fuzz target, a link before its frame hands in another).
extern const LinkEvents silent_link_events;
