/*
 * Runs Sound Manager channels on top of one cmixer WavStream per channel, parses 'snd ' handles
 * and sound headers, and plays files. SndNewChannel pairs the caller's SndChannel with a heap
 * ChannelImpl on a global doubly linked list. FindImpl checks a SndChannel against that list
 * before any call uses it, and RelinkMacChannels copies the list order into the nextChan pointers.
 * Sound data goes from GetSoundHeaderOffset, which locates the header in a handle, through
 * GetSoundInfo, which reads it into a SoundInfo, to InstallSoundInChannel. That last step decodes
 * or copies the samples into the stream and starts it with the channel's volume, pitch and
 * interpolation. DecompressSndHandle rewrites a handle into the "KEST" form, found at offset 2 and
 * read back directly by GetSoundInfo.
 */
#include "Sound/Sound.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "Codecs/Codecs.h"
#include "Files/Files.h"
#include "Memory/Memory.h"
#include "Mixer/Mixer.h"
#include "Time/Process.h"

namespace Kesto::Sound {

namespace {

// The cap applies only when the gain is handed to the source; the stored gain may exceed it. An
// ampCmd param1 of 640 gives exactly 640 / 256 = 2.5.
constexpr double kMaxChannelGain = 2.5;

// One per channel; every implementation is on the channel list.
struct ChannelImpl {
  SndChannel* macChannel = nullptr;
  // True when SndNewChannel allocated the SndChannel itself, so SndDisposeChannel deletes it.
  bool ownsMacChannel = false;
  cmixer::WavStream source;
  // The note the sample plays at unshifted. playbackNote is set by freqCmd, and the ratio of the
  // two note frequencies sets the pitch.
  int baseNote = 60;
  int playbackNote = 60;
  // From rateCmd and rateMultiplierCmd, as 16.16 fixed point divided by 65536.
  double rateMultiplier = 1.0;
  double gain = 1.0;
  double pan = 0.0;
  bool loop = false;
  bool interpolation = true;
  ChannelImpl* prev = nullptr;
  ChannelImpl* next = nullptr;

  void ApplyVolume() {
    source.SetGain(std::min(gain, kMaxChannelGain));
    source.SetPan(pan);
  }
  void ApplyPitch() {
    // With baseNote 60 and playbackNote 72, the frequency ratio is 2, one octave up. A
    // rateMultiplier of 0.5 would bring it back to the recorded pitch.
    source.SetPitch(rateMultiplier * GetMidiNoteFrequency(playbackNote) / GetMidiNoteFrequency(baseNote));
  }
  void ApplyLoop() { source.SetLoop(loop); }
  void ApplyInterpolation() { source.SetInterpolation(interpolation); }
};

struct ChannelList {
  ChannelImpl* head = nullptr;
  // Tracks the list length for GetSndChannelCount.
  int count = 0;
};

ChannelList gChannels;

std::array<double, 128> gNoteFrequencies = [] {
  std::array<double, 128> table{};
  // Equal temperament with note 69 at 440 Hz. Note 60 gives 440 × 2^(-9/12) ≈ 261.63 Hz.
  for (int n = 0; n < 128; n++) table[n] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
  return table;
}();

// The implementation of a channel made by SndNewChannel and not yet disposed of; null otherwise.
ChannelImpl* FindImpl(SndChannel* chan) {
  if (!chan) return nullptr;
  for (ChannelImpl* impl = gChannels.head; impl; impl = impl->next)
    if (impl == chan->channelImpl && impl->macChannel == chan) return impl;
  return nullptr;
}

// Rebuilt in full after each insertion or removal. nextChan follows list order, newest channel
// first.
void RelinkMacChannels() {
  for (ChannelImpl* impl = gChannels.head; impl; impl = impl->next)
    impl->macChannel->nextChan = impl->next ? impl->next->macChannel : nullptr;
}

// A bounded big-endian reader for sound resources whose size is known.
class BoundedReader {
 public:
  // Only Has checks bounds; U16, U32 and Skip do not, so each read must be preceded by a Has call.
  // Writing Has as n <= size_ - pos_ avoids overflowing pos_ + n.
  BoundedReader(const uint8_t* p, size_t size) : p_(p), size_(size) {}
  bool Has(size_t n) const { return n <= size_ - pos_; }
  UInt16 U16() {
    UInt16 v = UInt16((p_[pos_] << 8) | p_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  UInt32 U32() {
    UInt32 v = (UInt32(p_[pos_]) << 24) | (UInt32(p_[pos_ + 1]) << 16) | (UInt32(p_[pos_ + 2]) << 8) |
               UInt32(p_[pos_ + 3]);
    pos_ += 4;
    return v;
  }
  void Skip(size_t n) { pos_ += n; }

 private:
  const uint8_t* p_;
  size_t size_;
  size_t pos_ = 0;
};

// Unchecked: the caller must make sure four bytes are readable.
inline UInt32 ReadBig32(const uint8_t* p) {
  return (UInt32(p[0]) << 24) | (UInt32(p[1]) << 16) | (UInt32(p[2]) << 8) | UInt32(p[3]);
}
inline UInt16 ReadBig16(const uint8_t* p) { return UInt16((p[0] << 8) | p[1]); }

int SourceSampleRate(double rate) {
  // The test !(rate > 0) also catches NaN. Clamping to 1e7 keeps the int conversion in range. A
  // rate of 22254.54 gives 22254.
  if (!(rate > 0)) return 0;
  return int(std::min(rate, 1e7));
}

// Only mono or stereo samples of 8 or 16 bits are accepted; anything else goes to
// ReportUnimplemented.
void CheckPlayableFormat(int channels, int sampleSize) {
  if ((channels != 1 && channels != 2) || (sampleSize != 8 && sampleSize != 16)) {
    ReportUnimplemented("InstallSoundInChannel",
                        "unsupported sample format: " + std::to_string(channels) + " channels of " +
                            std::to_string(sampleSize) + " bits",
                        2);
  }
}

// Plays what was just installed in the channel's source with the channel's volume, pitch and
// interpolation.
void PlayInstalled(ChannelImpl& impl, std::function<void()> onComplete) {
  impl.ApplyVolume();
  impl.ApplyPitch();
  impl.ApplyInterpolation();
  // SetOnComplete is called only for a non-empty callback.
  if (onComplete) impl.source.SetOnComplete(std::move(onComplete));
  impl.source.Play();
}

// Installs the sound at `header` in the channel's source and plays it. With `copy` uncompressed data
// is copied into the source's own buffer; without, the source plays the caller's memory.
void InstallSoundInChannel(ChannelImpl& impl, const Ptr header, bool copy, std::function<void()> onComplete) {
  // Resets the source before it is initialized again.
  impl.source.Reset();
  SoundInfo info;
  GetSoundInfo(header, &info);
  const int rate = SourceSampleRate(info.sampleRate);
  const uint8_t* data = reinterpret_cast<const uint8_t*>(info.dataStart);

  // Compressed data is decoded into the source's own buffer, sized to decompressedLength, as
  // 16-bit little-endian samples. CheckSizes runs before the buffer is written.
  if (info.isCompressed) {
    std::unique_ptr<Codec> codec = MakeCodec(info.compressionType);
    CheckPlayableFormat(info.nChannels, 16);
    codec->CheckSizes(info.nChannels, size_t(info.compressedLength), size_t(info.decompressedLength));
    size_t bytes = size_t(info.decompressedLength);
    uint8_t* buffer = impl.source.ResizeOwnBuffer(bytes);
    codec->Decode(info.nChannels, {data, size_t(info.compressedLength)}, {buffer, bytes});
    impl.source.Init(rate, 16, info.nChannels, false, buffer, bytes);
  } else {
    CheckPlayableFormat(info.nChannels, info.sampleSize);
    // Uses the smaller of the two lengths.
    size_t bytes = size_t(std::min(info.compressedLength, info.decompressedLength));
    // Without copy, the source reads the caller's memory, which must stay alive until the sound is
    // halted. That is why quietCmd waits for the mix pass to finish.
    if (copy) {
      uint8_t* buffer = impl.source.ResizeOwnBuffer(bytes);
      if (bytes) std::memcpy(buffer, data, bytes);
      data = buffer;
    }
    impl.source.Init(rate, info.sampleSize, info.nChannels, info.bigEndian, data, bytes);
  }

  impl.baseNote = info.baseNote;
  // Computed in SInt64, so a loopEnd below loopStart gives a negative difference instead of
  // wrapping. For example, 0 to 1 does not loop, while 100 to 5000 does.
  if (SInt64(info.loopEnd) - SInt64(info.loopStart) > 1) {
    impl.source.SetLoop(true);
    impl.source.SetLoopStart(info.loopStart);  // ignored unless inside the sound
  }
  PlayInstalled(impl, std::move(onComplete));
}

// A song decoded while it plays, installed as InstallSoundInChannel installs a sound: the base note
// 60, the sound's own looping off, then played as any installed sound.
void InstallStreamInChannel(ChannelImpl& impl, std::unique_ptr<Mp3Decoder> mp3,
                            std::function<void()> onComplete) {
  // The rate, channel count and frame count come from the decoder rather than a sound header. The
  // format is checked as 16-bit.
  const int rate = mp3->SampleRate();
  const int channels = mp3->Channels();
  const uint32_t frames = mp3->Frames();
  CheckPlayableFormat(channels, 16);
  impl.source.InitDecoded(rate, channels, frames, std::move(mp3));
  impl.baseNote = 60;
  PlayInstalled(impl, std::move(onComplete));
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  // The unsigned char casts keep toupper defined for bytes above 127.
  for (size_t i = 0; i < n; i++)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// Notes outside 0–127 fall back to 440 Hz.
double GetMidiNoteFrequency(int note) { return note >= 0 && note < 128 ? gNoteFrequencies[note] : 440.0; }

void InitMidiFrequencyTable() {
  // Recomputes the same values the initializer produced.
  for (int n = 0; n < 128; n++) gNoteFrequencies[n] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
}

int GetSndChannelCount() { return gChannels.count; }

void DisposeAllSndChannels() {
  while (gChannels.head) SndDisposeChannel(gChannels.head->macChannel, true);
}

void GetSoundInfo(const Ptr header, SoundInfo* info) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(header);
  // The KEST form is the 4-byte tag followed by a raw SoundInfo, with the samples right after it.
  // dataStart is then pointed at this copy, since the stored pointer is not reused.
  if (std::memcmp(p, "KEST", 4) == 0) {
    std::memcpy(info, p + 4, sizeof(SoundInfo));
    info->dataStart = header + 4 + sizeof(SoundInfo);
    return;
  }

  // Standard sound header: ">IiIIIbb".
  if (ReadBig32(p) != 0) ReportUnimplemented("GetSoundInfo", "expected 0 at the beginning of an snd", 2);
  const SInt32 lengthOrChannels = SInt32(ReadBig32(p + 4));
  const UInt32 fixedRate = ReadBig32(p + 8);
  const UInt32 loopStart = ReadBig32(p + 12);
  const UInt32 loopEnd = ReadBig32(p + 16);
  const UInt8 encoding = p[20];
  const UInt8 baseNote = p[21];

  *info = SoundInfo{};
  // For example, a fixedRate of 0x56220000 gives 0x5622 = 22050 Hz.
  info->sampleRate = double(fixedRate) / 65536.0;
  info->loopStart = loopStart;
  info->loopEnd = loopEnd;
  info->baseNote = baseNote;

  switch (encoding) {
    // The length field counts both bytes and frames here, with the samples starting at byte 22.
    case 0x00:  // standard: 8-bit mono, offset binary
      info->nChannels = 1;
      info->nFrames = UInt32(lengthOrChannels);
      info->sampleSize = 8;
      info->compressionType = MakeFourCC("raw ");
      info->dataStart = header + 22;
      info->compressedLength = info->decompressedLength = info->nFrames;
      break;

    case 0xFF: {  // extended
      info->nChannels = lengthOrChannels;
      info->nFrames = ReadBig32(p + 22);
      info->sampleSize = ReadBig16(p + 48);
      info->bigEndian = true;
      info->compressionType = info->sampleSize == 8 ? MakeFourCC("raw ") : MakeFourCC("twos");
      info->dataStart = header + 64;
      info->compressedLength = info->decompressedLength =
          UInt64(info->sampleSize) * UInt64(std::max(info->nChannels, 0)) * info->nFrames / 8;
      break;
    }

    case 0xFE: {  // compressed
      info->nChannels = lengthOrChannels;
      info->nFrames = ReadBig32(p + 22);  // packets
      OSType format = ReadBig32(p + 40);
      // A format of 0 defaults to MAC3.
      if (format == 0) format = MakeFourCC("MAC3");
      std::unique_ptr<Codec> codec = MakeCodec(format);
      const UInt64 channels = UInt64(std::max(info->nChannels, 0));
      info->isCompressed = true;
      info->compressionType = format;
      info->sampleSize = codec->AIFFBitDepth();
      info->dataStart = header + 64;
      // nFrames counts packets here. The compressed size is bytes per packet × channels × packets.
      // The decompressed size counts 16-bit output, hence the factor of 2.
      info->compressedLength = UInt64(codec->BytesPerPacket()) * channels * info->nFrames;
      info->decompressedLength = UInt64(codec->FramesPerPacket()) * channels * info->nFrames * 2;
      break;
    }

    default:
      ReportUnimplemented("GetSoundInfo", "unsupported snd header encoding " + std::to_string(encoding), 2);
  }
}

// The extension of the file opened as refNum: from the last '.' of its name, empty without one.
static std::string ExtensionOf(SInt16 refNum) {
  // The extension includes the dot: "song.mp3" gives ".mp3".
  const std::string name = Files::GetForkSpec(refNum).name;
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

Handle LoadAudioFile(SInt16 refNum) {
  const std::string extension = ExtensionOf(refNum);
  std::iostream& stream = Files::GetForkStream(refNum);
  // Matching is case-insensitive; an unknown extension gives nullptr.
  if (EqualsIgnoringCase(extension, ".AIFF") || EqualsIgnoringCase(extension, ".AIFC") ||
      EqualsIgnoringCase(extension, ".AIF")) {
    return LoadAIFF(stream);
  }
  if (EqualsIgnoringCase(extension, ".MP3")) return LoadMP3(stream);
  return nullptr;
}

}  // namespace Kesto::Sound

using namespace Kesto::Sound;

//-----------------------------------------------------------------------------------------------------
// Channels

OSErr SndNewChannel(SndChannel** chan, SInt16 synth, SInt32 initFlags, SndCallBackProcPtr userRoutine) {
  // Only sampledSynth is supported. With a null *chan, a SndChannel is allocated and owned here.
  if (synth != sampledSynth) return unimpErr;
  if (!chan) return paramErr;
  auto impl = std::make_unique<ChannelImpl>();
  if (!*chan) {
    *chan = new SndChannel{};
    impl->ownsMacChannel = true;
  }
  SndChannel* mac = *chan;
  mac->callBack = userRoutine;
  mac->channelImpl = impl.get();
  impl->macChannel = mac;
  // The initNoInterp flag turns interpolation off.
  impl->interpolation = !(initFlags & initNoInterp);

  ChannelImpl* raw = impl.release();
  // Inserted at the head, so the newest channel comes first.
  raw->next = gChannels.head;
  if (gChannels.head) gChannels.head->prev = raw;
  gChannels.head = raw;
  gChannels.count++;
  RelinkMacChannels();
  return noErr;
}

// The Boolean argument is ignored.
OSErr SndDisposeChannel(SndChannel* chan, Boolean) {
  ChannelImpl* impl = FindImpl(chan);
  if (!impl) return badChannel;
  if (impl->prev)
    impl->prev->next = impl->next;
  else
    gChannels.head = impl->next;
  if (impl->next) impl->next->prev = impl->prev;
  gChannels.count--;
  // The source leaves the mixer before its implementation is deleted.
  impl->source.RemoveFromMixer();
  bool ownsMac = impl->ownsMacChannel;
  delete impl;
  // A caller-owned SndChannel stays alive, with its links cleared, so FindImpl later rejects it.
  chan->channelImpl = nullptr;
  chan->nextChan = nullptr;
  if (ownsMac) delete chan;
  RelinkMacChannels();
  return noErr;
}

OSErr SndDoImmediate(SndChannel* chan, const SndCommand* cmd) {
  ChannelImpl* impl = FindImpl(chan);
  if (!impl || !cmd) return badChannel;
  ChannelImpl& c = *impl;
  const SInt64 param2 = cmd->param2;

  // The high bit of cmd is masked off before dispatch.
  switch (cmd->cmd & 0x7FFF) {
    // Callers free the sound's memory right after a quiet: it returns only once no mix pass reads it.
    case quietCmd: c.source.Halt(); break;

    case reInitCmd:
      // The low byte of param2 carries the init flags.
      c.interpolation = !((param2 & 0xFF) & initNoInterp);
      c.ApplyInterpolation();
      break;

    case freqCmd:
      // The low byte of param2 is a MIDI note, measured against baseNote.
      c.playbackNote = int(param2 & 0xFF);
      c.ApplyPitch();
      break;

    case ampCmd:
      c.gain = cmd->param1 / 256.0;
      c.ApplyVolume();
      break;

    case volumeCmd: {
      UInt32 left = UInt32(param2) & 0xFFFF;
      UInt32 right = (UInt32(param2) >> 16) & 0xFFFF;
      // For example, left 0x100 and right 0x80 give pan 128 / 384 × 2 − 1 ≈ −0.33 and gain 256 /
      // 256 = 1.0. Both sides at zero give a centred pan.
      c.pan = left + right == 0 ? 0.0 : double(right) / double(left + right) * 2.0 - 1.0;
      c.gain = double(std::max(left, right)) / 256.0;
      c.ApplyVolume();
      break;
    }

    case soundCmd:
    // param2 holds the address of a sound header, which is played in place (copy false).
    case bufferCmd: InstallSoundInChannel(c, reinterpret_cast<Ptr>(intptr_t(param2)), false, nullptr); break;

    case rateCmd:
    case rateMultiplierCmd:
      // Signed 16.16: 0x10000 gives 1.0 and 0x20000 gives 2.0.
      c.rateMultiplier = double(SInt32(param2)) / 65536.0;
      c.ApplyPitch();
      break;

    case loopExtCmd:
      c.loop = cmd->param1 != 0;
      c.ApplyLoop();
      break;

    case pauseExtCmd:
      if (c.source.GetState() == cmixer::CM_STATE_PLAYING) c.source.Pause();
      break;

    case resumeExtCmd:
      if (c.source.GetState() == cmixer::CM_STATE_PAUSED) c.source.Play();
      break;

    default:  // flushCmd and everything else: accepted, nothing to do
      break;
  }
  return noErr;
}

OSErr SndChannelStatus(SndChannel* chan, SInt16 length, SCStatus* status) {
  // length must cover the whole SCStatus before anything is written.
  if (length < SInt16(sizeof(SCStatus)) || !status) return paramErr;
  ChannelImpl* impl = FindImpl(chan);
  if (!impl) return badChannel;
  std::memset(status, 0, sizeof(SCStatus));
  int state = impl->source.GetState();
  // The structure is zeroed first; a paused channel counts as busy.
  status->scChannelBusy = state == cmixer::CM_STATE_PLAYING || state == cmixer::CM_STATE_PAUSED;
  status->scChannelPaused = state == cmixer::CM_STATE_PAUSED;
  return noErr;
}

//-----------------------------------------------------------------------------------------------------
// File playback

OSErr SndStartFilePlay(SndChannel* chan, SInt16 fRefNum, SInt16 resNum, SInt32, void*,
                       AudioSelection* selection, FilePlayCompletionProcPtr completion, Boolean async) {
  // Only file playback (resNum 0) is supported. An unknown channel gives badChannel when async and
  // unimpErr when not.
  if (resNum != 0) return unimpErr;
  ChannelImpl* impl = FindImpl(chan);
  if (!impl) return async ? OSErr(badChannel) : OSErr(unimpErr);
  if (selection) return unimpErr;

  std::function<void()> onComplete;
  // The callback captures chan and receives it when playback completes.
  if (completion) onComplete = [completion, chan] { completion(chan); };
  if (EqualsIgnoringCase(ExtensionOf(fRefNum), ".MP3")) {
    // Music is decoded while it plays: the song starts without waiting for the whole of it.
    std::unique_ptr<Mp3Decoder> mp3 = OpenMP3Stream(Kesto::Files::GetForkStream(fRefNum));
    if (!mp3) return badFileFormat;
    InstallStreamInChannel(*impl, std::move(mp3), std::move(onComplete));
  } else {
    // Non-MP3 files are loaded whole. Their samples are copied into the source (copy true), so the
    // handle can be disposed of on return.
    Handle h = LoadAudioFile(fRefNum);
    if (!h) return badFileFormat;
    // Disposes of h on every exit path, including the early error return and any exception.
    struct HandleOwner {
      Handle h;
      ~HandleOwner() { DisposeHandle(h); }
    } owner{h};
    long offset = 0;
    if (OSErr err = GetSoundHeaderOffset(h, &offset); err != noErr) return err;
    InstallSoundInChannel(*impl, *h + offset, true, std::move(onComplete));
  }

  // Synchronous play polls every 100 ms until the source is neither playing nor paused, so a
  // paused sound keeps the call waiting.
  if (!async) {
    for (;;) {
      int state = impl->source.GetState();
      if (state != cmixer::CM_STATE_PLAYING && state != cmixer::CM_STATE_PAUSED) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    impl->source.Reset();
  }
  return noErr;
}

OSErr SndStopFilePlay(SndChannel* chan, Boolean) {
  ChannelImpl* impl = FindImpl(chan);
  if (!impl) return badChannel;
  impl->source.Halt();
  return noErr;
}

OSErr SndPauseFilePlay(SndChannel* chan) {
  ChannelImpl* impl = FindImpl(chan);
  if (!impl) return badChannel;
  // TogglePause: a second call resumes.
  impl->source.TogglePause();
  return noErr;
}

//-----------------------------------------------------------------------------------------------------
// Sound handles

OSErr GetSoundHeaderOffset(SndListHandle sndHandle, long* offset) {
  // The handle is read through BoundedReader, so a truncated list gives badFormat.
  if (!sndHandle || !*sndHandle || !offset) return paramErr;
  const size_t size = size_t(GetHandleSize(sndHandle));
  BoundedReader in(reinterpret_cast<const uint8_t*>(*sndHandle), size);
  if (!in.Has(2)) return badFormat;
  const UInt16 format = in.U16();

  // A KEST handle has its header at offset 2 and must hold at least kKestHeaderBytes.
  if (format == ((UInt16('k') << 8) | UInt16('e'))) {
    if (size < kKestHeaderBytes) return badFormat;
    *offset = 2;
    return noErr;
  }
  // Format 1 layout: a modifier count (1), then the synth id (2 bytes) and init options (4 bytes).
  if (format == 1) {
    if (!in.Has(2)) return badFormat;
    if (in.U16() != 1)
      Kesto::ReportUnimplemented("GetSoundHeaderOffset", "only 1 modifier per 'snd ' is supported", 2);
    if (!in.Has(6)) return badFormat;
    if (in.U16() != sampledSynth)
      Kesto::ReportUnimplemented("GetSoundHeaderOffset", "only sampledSynth 'snd ' is supported", 2);
    if (in.U32() & 0x400) Kesto::ReportUnimplemented("GetSoundHeaderOffset", "MACE-6 not supported yet", 2);
  } else if (format == 2) {
    if (!in.Has(2)) return badFormat;
    // Format 2 has a reference count where format 1 has its modifier data.
    in.Skip(2);  // reference count
  } else {
    return badFormat;
  }

  if (!in.Has(2)) return badFormat;
  UInt16 commands = in.U16();
  // Each command is 8 bytes: cmd, param1, param2. The first sound or buffer command supplies the
  // offset, and a list without one gives badFormat.
  for (UInt16 i = 0; i < commands; i++) {
    if (!in.Has(8)) return badFormat;
    UInt16 cmd = in.U16();
    in.Skip(2);
    UInt32 param2 = in.U32();
    if ((cmd & 0x7FFF) == soundCmd || (cmd & 0x7FFF) == bufferCmd) {
      if (param2 >= size) return badFormat;  // the header must lie inside the handle
      *offset = long(param2);
      return noErr;
    }
  }
  return badFormat;
}

// On success, *handle is replaced by a KEST handle and the old one is disposed of. Any throw
// before that leaves the caller's handle in place.
void DecompressSndHandle(Handle* handle, long* offset) {
  Handle old = *handle;
  const size_t size = size_t(GetHandleSize(old));
  if (*offset < 0 || size_t(*offset) >= size)
    throw std::runtime_error("sound header offset outside its handle");
  SoundInfo info;
  GetSoundInfo(*old + *offset, &info);
  if (!info.dataStart) throw std::runtime_error("cannot decompress snd resource without dataStart");
  const size_t dataOffset = size_t(info.dataStart - *old);
  // Rejects data that starts before the handle or whose compressedLength runs past its end.
  if (info.dataStart < *old || dataOffset > size || info.compressedLength > size - dataOffset)
    throw std::runtime_error("sound data runs past the end of its handle");
  const uint8_t* data = reinterpret_cast<const uint8_t*>(info.dataStart);

  SoundInfo decoded = info;
  Handle fresh;
  if (info.isCompressed) {
    std::unique_ptr<Codec> codec = MakeCodec(info.compressionType);
    codec->CheckSizes(info.nChannels, size_t(info.compressedLength), size_t(info.decompressedLength));
    decoded.sampleSize = 16;
    decoded.isCompressed = false;
    decoded.bigEndian = false;
    decoded.compressionType = MakeFourCC("sowt");
    // nFrames changes from packets to frames: packets × frames per packet.
    decoded.nFrames = UInt32(UInt64(codec->FramesPerPacket()) * info.nFrames);
    decoded.compressedLength = info.decompressedLength;
    fresh = NewKestHandle(decoded, nullptr, info.decompressedLength);
    try {
      codec->Decode(info.nChannels, {data, size_t(info.compressedLength)},
                    {reinterpret_cast<uint8_t*>(*fresh) + kKestHeaderBytes, size_t(info.decompressedLength)});
    } catch (...) {
      DisposeHandle(fresh);  // the caller keeps its old handle
      throw;
    }
  } else {
    if (info.decompressedLength != info.compressedLength)
      throw std::runtime_error("decompressedLength != compressedLength???");
    const size_t sampleBytes = size_t(std::max(info.sampleSize, 0)) / 8;
    // Only big-endian samples wider than one byte need a swap. 8-bit data is copied as it is.
    const bool swap = info.bigEndian && sampleBytes > 1;
    if (swap && info.decompressedLength % sampleBytes != 0)
      throw std::runtime_error("unexpected big-endian raw PCM decompressed length");
    if (swap) {
      decoded.bigEndian = false;
      decoded.compressionType = MakeFourCC("sowt");
    }
    fresh = NewKestHandle(decoded, data, info.decompressedLength);
    // Each sample is reversed in the new handle's data: 16-bit bytes 0x12 0x34 become 0x34 0x12.
    if (swap) {
      uint8_t* p = reinterpret_cast<uint8_t*>(*fresh) + kKestHeaderBytes;
      for (UInt64 i = 0; i < info.decompressedLength; i += sampleBytes)
        std::reverse(p + i, p + i + sampleBytes);
    }
  }

  DisposeHandle(old);
  *handle = fresh;
  *offset = 0;
  // A self-check that the new handle parses as KEST at offset 2.
  if (GetSoundHeaderOffset(fresh, offset) != noErr || *offset != 2)
    throw std::runtime_error("Incorrect decompressed sound header offset");
}

//-----------------------------------------------------------------------------------------------------
// Output volume

OSErr GetDefaultOutputVolume(long* level) {
  // The master gain is scaled by 256 and placed in both 16-bit halves: a gain of 1.0 gives 256,
  // and the result is 0x01000100.
  long side = long(cmixer::GetMasterGain() * 256);
  *level = side * 0x10001;
  return noErr;
}

OSErr SetDefaultOutputVolume(long level) {
  // Only the low 16 bits are used: 0x01000100 gives 0x100 / 256 = 1.0.
  cmixer::SetMasterGain(double(level & 0xFFFF) / 256.0);
  return noErr;
}
