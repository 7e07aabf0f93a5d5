/*
 * Refuses a record whose channels contradict themselves and fills in the talk-around transmit
 * fields of the others.
 */
#include "radioprog/channel_rules.h"

const char* apply_channel_rules(PersonalityRecord& record) {
    // This pass finishes first, so an invalid pair in a later channel is refused before any
    // derived field changes.
    for (const ChannelEntry& c : record.channels)
        if (c.tx_freq_mhz > 0.0 && c.rx_freq_mhz == 0.0) return "Invalid TX/RX frequency pair. Please enter RX frequency.";
    for (ChannelEntry& c : record.channels) {
        if (c.talk_around) {
            if (c.decode_ind || c.decode_grp || c.decode_spr || c.decode_qck)
                return "TYPE 47 is enabled on channel with attempted talk around.";
            c.talk_around_tx_freq_mhz = c.rx_freq_mhz;
            c.talk_around_tx_step_5khz = c.rx_step_5khz;
        } else {
            c.talk_around_tx_freq_mhz = c.tx_freq_mhz;
            c.talk_around_tx_step_5khz = c.tx_step_5khz;
        }
    }
    return nullptr;
}
