// What a conversation with the radio came to, and what the link tells the
// technician while it talks. The link draws nothing itself: the tool's frame
// hands in an observer that shows it (on the screen, for the tools).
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

// Each is called at the very point of the conversation where the technician
// is to learn of it: a box that waits for a key holds the conversation there.
// This class itself tells nothing: a link nobody watches (the fuzz target, a
// dry run, a link before its frame hands in another).
class LinkEvents {
public:
    virtual ~LinkEvents() = default;
    // The handshake begins.
    virtual void conversation_begins() {}
    // The handshake failed: no_answer (after three probes) or other_type.
    virtual void conversation_failed(LinkResult) {}
    // The radio is ready and the image starts to move.
    virtual void transfer_begins(LinkTransfer) {}
    // Done of total (blocks written; bytes read, told each 32), after elapsed_cs.
    virtual void transfer_progress(int /*done*/, int /*total*/, std::int32_t /*elapsed_cs*/) {}
    // A character of the image did not come.
    virtual void read_failed() {}
    // The image written is about to be read back and compared (told by the
    // verifying operation around verify_radio_image).
    virtual void verification_begins() {}
    // What was read back differs from what was written, or did not come.
    virtual void verification_failed() {}
    // The port could not be opened, with the device and the whole reason.
    virtual void port_not_opened(const std::string& /*problem*/) {}
    // The port could not be put back as it was.
    virtual void port_not_restored() {}

    LinkEvents() = default;
    LinkEvents(const LinkEvents&) = delete;
    LinkEvents& operator=(const LinkEvents&) = delete;
};
