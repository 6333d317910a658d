/*
 * Encodes interleaved 16-bit PCM with LAME as constant-rate MPEG-1 Layer III. The arguments are
 * checked, the encoder is configured and its choices verified, then samples are fed in fixed
 * chunks and the encoder is flushed. The info tag frame it produces last is copied over the start
 * of the output. The handle is closed by its unique_ptr on every path, including throws.
 */
#include "formats/Mp3.h"

#include <lame.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace gen {

namespace {

struct LameCloser {
  void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

// The encoder's worst case for n frames, from its own documentation: 1.25 n + 7200 bytes.
size_t OutputBound(size_t frames) { return frames + frames / 4 + 7200; }

}  // namespace

Bytes EncodeMp3(const std::vector<int16_t>& interleaved, const Mp3Settings& settings) {
  if (settings.channels != 1 && settings.channels != 2)
    throw std::invalid_argument("MP3: channels must be 1 or 2");
  // For example, five samples with two channels are refused.
  if (interleaved.size() % size_t(settings.channels))
    throw std::invalid_argument("MP3: samples are not whole frames");
  if (settings.sampleRate != 32000 && settings.sampleRate != 44100 && settings.sampleRate != 48000)
    throw std::invalid_argument("MP3: the sample rate must be an MPEG-1 rate (32000, 44100 or 48000)");

  std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
  if (!lame) throw std::runtime_error("MP3: cannot start the encoder");
  lame_global_flags* gf = lame.get();
  lame_set_in_samplerate(gf, settings.sampleRate);
  lame_set_out_samplerate(gf, settings.sampleRate);
  lame_set_num_channels(gf, settings.channels);
  lame_set_mode(gf, settings.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_VBR(gf, vbr_off);
  lame_set_brate(gf, settings.kilobitsPerSecond);
  lame_set_quality(gf, settings.quality);
  lame_set_bWriteVbrTag(gf, 1);            // the info tag frame, filled in after the flush
  lame_set_write_id3tag_automatic(gf, 0);  // no ID3 tags before or after the frames
  if (lame_init_params(gf) < 0) throw std::runtime_error("MP3: the encoder refuses these settings");
  // lame_get_version is 1 for MPEG-1, so this rules out resampling and MPEG-2 or 2.5 output.
  if (lame_get_out_samplerate(gf) != settings.sampleRate || lame_get_version(gf) != 1)
    throw std::runtime_error("MP3: the encoder would not write MPEG-1 at the given rate");

  const size_t frames = interleaved.size() / size_t(settings.channels);
  Bytes out;
  constexpr size_t kFramesPerCall = 1152 * 32;
  // At 36864 frames per call the buffer holds 36864 + 9216 + 7200 = 53280 bytes, and it is reused
  // for the flush.
  std::vector<unsigned char> buffer(OutputBound(kFramesPerCall));
  for (size_t at = 0; at < frames; at += kFramesPerCall) {
    size_t count = std::min(kFramesPerCall, frames - at);
    const short* pcm = interleaved.data() + at * size_t(settings.channels);
    // Stereo goes through the interleaved call, whose sample argument is not const. Mono passes
    // the same pointer for both channels.
    int written = settings.channels == 2
                      ? lame_encode_buffer_interleaved(gf, const_cast<short*>(pcm), int(count), buffer.data(),
                                                       int(buffer.size()))
                      : lame_encode_buffer(gf, pcm, pcm, int(count), buffer.data(), int(buffer.size()));
    if (written < 0) throw std::runtime_error("MP3: encoding failed (" + std::to_string(written) + ")");
    // A call may return 0 while the encoder is still buffering frames.
    out.insert(out.end(), buffer.begin(), buffer.begin() + written);
  }
  int flushed = lame_encode_flush(gf, buffer.data(), int(buffer.size()));
  if (flushed < 0) throw std::runtime_error("MP3: flushing the encoder failed");
  out.insert(out.end(), buffer.begin(), buffer.begin() + flushed);

  // The info tag replaces the placeholder frame the encoder wrote first.
  unsigned char tag[2880];
  size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
  // Checking against out.size() keeps the copy inside the encoded bytes.
  if (tagSize == 0 || tagSize > sizeof tag || tagSize > out.size())
    throw std::runtime_error("MP3: no info tag frame");
  std::memcpy(out.data(), tag, tagSize);
  return out;
}

}  // namespace gen
