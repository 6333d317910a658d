// MP3 files for the songs: MPEG-1 Layer III, constant bit rate, no ID3 tags, nothing after the last
// frame. The first frame is the encoder's info tag (delay and padding), so a decoder that reads it
// returns exactly the samples given here, with no leading silence; a loop back to the start then
// joins the last sample to the first.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/DataFolder.h"

namespace gen {

struct Mp3Settings {
  int sampleRate = 44100;  // an MPEG-1 rate: 32000, 44100 or 48000
  int channels = 2;        // 1 or 2; stereo is coded as joint stereo
  int kilobitsPerSecond = 128;
  int quality = 5;  // the encoder's 0 (best, slowest) .. 9 (fastest)
};

// Encodes interleaved 16-bit frames. Throws std::runtime_error when the encoder refuses the settings
// or fails, std::invalid_argument when the samples are not whole frames.
Bytes EncodeMp3(const std::vector<int16_t>& interleaved, const Mp3Settings& settings);

}  // namespace gen
