// The radio's tone timer: the constants the encoder and the decoder compute
// with, and what follows from them for the tones a file may hold, as the text
// form's comments and persedit's check say it.
#pragma once

inline constexpr double TONE_TIMER_TICK_S = 1.46484375e-06;
inline constexpr double TIMER_STEPS_PER_PERIOD = 6.0;
inline constexpr double LOW_TONE_BOUND_HZ = 436.0;
inline constexpr int LOW_TONE_RELOAD_OFFSET = 192;
inline constexpr double TONE_FRACTION_SCALE = 10000.0;

// A low tone's count of ticks fits 192 + 255, a high tone's 255: below these
// the reload byte cannot time a step.
inline constexpr double LOWEST_LOW_TONE_HZ = 254.5;
inline constexpr double LOWEST_HIGH_TONE_HZ = 446.2;
// A tone's timing byte grows by these per Hz; past 255 it wraps, from about
// 1606 Hz for tone B and 21400 Hz for the others. The tone's own record still
// times it and a read gives it back, so radioprog writes it; what the radio
// makes of a wrapped count nothing says, so persedit check warns of it.
inline constexpr double TONE_B_TIMING_PER_HZ = 0.16;
inline constexpr double TONE_TIMING_PER_HZ = 0.012;
inline constexpr double TONE_B_TIMING_WRAPS_HZ = 1606.0;
inline constexpr double TONE_TIMING_WRAPS_HZ = 21400.0;
