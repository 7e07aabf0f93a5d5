/*
 * Decides whether a record's channels may be programmed and fills in the fields derived from them.
 * The frequency pairs of all channels are checked before anything is written; the talk-around rule
 * and its derived fields then follow channel by channel, and the tone copies come last.
 */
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

void copy_alternate_tone_d(PersonalityRecord& record) {
    for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t)
        if (record.tone_table_format[t] != 0) record.tone_tables[t][3] = record.tone_tables[t][1];
}

const char* apply_channel_rules(PersonalityRecord& record) {
    for (const ChannelEntry& c : record.channels)
        if (const char* refusal = frequency_pair_refusal(c)) return refusal;
    // A refusal here can leave the record partly changed: if channel 2 fails, channel 1 already
    // has its derived fields.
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
    copy_alternate_tone_d(record);
    return nullptr;
}
