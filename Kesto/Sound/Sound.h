// The Sound Manager: channels, immediate commands, file playback and sound handles.
//
// Every channel owns one mixer source. A command takes effect at once (there is no queue). Sound data
// is either played in place from the caller's memory (bufferCmd, soundCmd: the caller keeps it alive
// while it plays), decoded once into the source's own buffer (compressed sounds, AIFF file playback),
// or, for MP3 file playback, decoded while it plays.
// Once quietCmd, SndStopFilePlay or SndDisposeChannel has returned, the audio thread no longer reads
// the channel's sound, so its memory may be freed at once.
// All calls are made from the main thread; a file-play completion routine runs on the audio thread.
#pragma once

#include "MacTypes.h"
#include "Sound/SoundInfo.h"

struct SndChannel;
struct SndCommand;

using SndCallBackProcPtr = void (*)(SndChannel* chan, SndCommand* cmd);
using FilePlayCompletionProcPtr = void (*)(SndChannel* chan);
using SndListHandle = Handle;
using SoundHeaderPtr = Ptr;

struct SndChannel {
  SndChannel* nextChan;         // the layer links all channels
  SndCallBackProcPtr callBack;  // stored, never called
  SInt64 userInfo;              // free for the caller
  void* channelImpl;            // the layer's implementation
};

struct SndCommand {
  UInt16 cmd;  // the top bit (0x8000) is ignored
  SInt16 param1;
  SInt64 param2;  // wide enough for a pointer
};

// The 24-byte status record of SndChannelStatus.
struct SCStatus {
  UInt32 scStartTime;
  UInt32 scEndTime;
  UInt32 scCurrentTime;
  Boolean scChannelBusy;      // byte 12
  Boolean scChannelDisposed;  // byte 13
  Boolean scChannelPaused;    // byte 14
  Boolean scUnused;
  UInt32 scChannelAttributes;
  SInt32 scCPULoad;
};
static_assert(sizeof(SCStatus) == 24);

struct AudioSelection;

enum : OSErr {
  badChannel = -205,
  badFormat = -206,
};

enum : SInt16 { sampledSynth = 5 };
enum : SInt32 { initNoInterp = 0x0004 };

enum : UInt16 {
  quietCmd = 3,
  flushCmd = 4,
  reInitCmd = 5,
  freqCmd = 42,
  ampCmd = 43,
  volumeCmd = 46,
  soundCmd = 80,
  bufferCmd = 81,
  rateCmd = 82,
  rateMultiplierCmd = 86,
  // The layer's own extensions.
  loopExtCmd = 0x7001,    // param1 != 0: the channel's sound loops
  pauseExtCmd = 0x7002,   // pause a playing channel
  resumeExtCmd = 0x7003,  // resume a paused channel
};

// A null `*chan` makes the layer allocate (and later free) the SndChannel.
OSErr SndNewChannel(SndChannel** chan, SInt16 synth, SInt32 initFlags, SndCallBackProcPtr userRoutine);
OSErr SndDisposeChannel(SndChannel* chan, Boolean quietNow);
OSErr SndDoImmediate(SndChannel* chan, const SndCommand* cmd);
OSErr SndChannelStatus(SndChannel* chan, SInt16 length, SCStatus* status);

// Plays an AIFF (.aif, .aiff, .aifc) or MP3 (.mp3) file opened as fRefNum: an AIFF decoded whole
// first, an MP3 decoded while it plays (the file is read at once, its frames decoded as the mix needs them).
// bufferSize and buffer are ignored; resNum and selection must be 0/null. With async the call returns
// at once, otherwise when the sound has finished. The completion routine runs on the audio thread.
OSErr SndStartFilePlay(SndChannel* chan, SInt16 fRefNum, SInt16 resNum, SInt32 bufferSize, void* buffer,
                       AudioSelection* selection, FilePlayCompletionProcPtr completion, Boolean async);
OSErr SndStopFilePlay(SndChannel* chan, Boolean quietNow);
OSErr SndPauseFilePlay(SndChannel* chan);

// Where the sound header of a 'snd ' handle (or a "keKEST" handle) starts.
OSErr GetSoundHeaderOffset(SndListHandle sndHandle, long* offset);
// Converts a compressed or big-endian sound to host-order linear PCM in a new "keKEST" handle, which
// replaces *handle (the old one is disposed of); *offset becomes 2. Loop points are kept.
void DecompressSndHandle(Handle* handle, long* offset);

OSErr GetDefaultOutputVolume(long* level);
OSErr SetDefaultOutputVolume(long level);

namespace Kesto::Sound {

// Describes the sound whose header is at `header` ("KEST" record, or a standard, extended or
// compressed 'snd ' sound header).
void GetSoundInfo(const Ptr header, SoundInfo* info);

// Reads the file opened as refNum into a new "keKEST" handle, choosing the reader by the file name's
// extension (any case): .aiff/.aifc/.aif -> AIFF, .mp3 -> MP3. Null for any other extension and for an
// MP3 file without a single frame; a malformed AIFF throws. The caller owns the handle.
Handle LoadAudioFile(SInt16 refNum);

// Note n -> 440 * 2^((n - 69) / 12) Hz; 440 for n outside 0..127.
double GetMidiNoteFrequency(int note);
void InitMidiFrequencyTable();

// Disposes of every channel still open (layer shut-down).
void DisposeAllSndChannels();
int GetSndChannelCount();

}  // namespace Kesto::Sound
