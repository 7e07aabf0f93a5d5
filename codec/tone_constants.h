// Constants of the radio's tone timer, shared by the encoder and the decoder.
#pragma once

inline constexpr double TONE_TIMER_TICK_S = 1.46484375e-06;
inline constexpr double TIMER_STEPS_PER_PERIOD = 6.0;
inline constexpr double LOW_TONE_BOUND_HZ = 436.0;
inline constexpr int LOW_TONE_RELOAD_OFFSET = 192;
inline constexpr double TONE_FRACTION_SCALE = 10000.0;
