#include "rules/channel_rules.h"

const char* frequency_pair_refusal(const ChannelEntry& c) {
    return c.tx_freq_mhz > 0.0 && c.rx_freq_mhz == 0.0 ? "Invalid TX/RX frequency pair. Please enter RX frequency."
                                                       : nullptr;
}

const char* talk_around_refusal(const ChannelEntry& c) {
    return c.talk_around && (c.decode_ind || c.decode_grp || c.decode_spr || c.decode_qck)
               ? "TYPE 47 is enabled on channel with attempted talk around."
               : nullptr;
}

const char* apply_channel_rules(PersonalityRecord& record) {
    for (const ChannelEntry& c : record.channels)
        if (const char* refusal = frequency_pair_refusal(c)) return refusal;
    for (ChannelEntry& c : record.channels) {
        if (const char* refusal = talk_around_refusal(c)) return refusal;
        if (c.talk_around) {
            c.talk_around_tx_freq_mhz = c.rx_freq_mhz;
            c.talk_around_tx_step_5khz = c.rx_step_5khz;
        } else {
            c.talk_around_tx_freq_mhz = c.tx_freq_mhz;
            c.talk_around_tx_step_5khz = c.tx_step_5khz;
        }
    }
    return nullptr;
}
