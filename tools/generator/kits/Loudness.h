// A loudness meter of our own, and levelling by it: the sound bank and the songs are set against
// each other by how loud they seem, not by their peaks.
//
// It measures how loud a sound seems, in loudness units relative to full scale (a 1 kHz sine at full
// scale in one channel reads about -3): each channel goes through a pre-filter that weighs the ear's
// sensitivity (a high pass at 60 Hz, so rumble counts little, and a +4 dB shelf above 1.5 kHz, where
// the ear is keenest), then the mean square is taken over 400 ms blocks that overlap by 75 %, summed
// over the channels. Blocks quieter than -70 (silence) are dropped, then blocks more than 10 units
// under the mean of the rest (the tail of a decay, the pauses of a song); the loudness is that of the
// blocks left. A sound shorter than one block is measured whole. A difference of 1 unit is 1 dB.
//
// It is not a certified broadcast meter; it is close enough to one that effects and songs measured
// with it can be set against each other, which is all the generator needs.
#pragma once

#include <vector>

#include "kits/Synth.h"

namespace gen::synth {

// Returned for silence (and for anything under the absolute gate).
constexpr float kSilentLoudness = -200.0f;

// The loudness of one or more channels of the same length, played together.
float LoudnessOfChannels(const std::vector<const Signal*>& channels, int rate);
inline float Loudness(const Signal& mono, int rate) { return LoudnessOfChannels({&mono}, rate); }
inline float Loudness(const Stereo& stereo, int rate) {
  return LoudnessOfChannels({&stereo.left, &stereo.right}, rate);
}

// A peak limiter: lowers the gain just around the samples that would pass `ceilingDb`, ramping down
// over 2 ms before each and recovering over about 80 ms after, so no sample passes the ceiling and
// the rest is untouched. Stereo channels share one gain, so the image does not shift.
void Limit(Signal& signal, float ceilingDb, int rate);
void Limit(Stereo& signal, float ceilingDb, int rate);

// Scales the sound to a loudness, limiting its peaks to `ceilingDb` when the gain would push them
// past it (and scaling again to make up what the limiting took). Returns the loudness reached, which
// is within 0.1 of the target unless the sound cannot get that loud under the ceiling; the caller
// checks. Throws std::invalid_argument for a silent sound.
float LevelLoudness(Signal& signal, int rate, float targetLoudness, float ceilingDb);
float LevelLoudness(Stereo& signal, int rate, float targetLoudness, float ceilingDb);

}  // namespace gen::synth
