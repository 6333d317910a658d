/*
 * Plays the game's sound effects and music. At startup a fixed pool of effect channels and one
 * music channel are created, and every effect file is loaded into a bank of handles. Effects go to
 * the next free effect channel in round-robin order. Positional effects get their left and right
 * volumes from the distance and bearing to a listener placed in front of the camera, and can be
 * re-levelled or dropped each frame through the channel number they returned. Music streams one
 * song at a time from its file. All of this shares the single SoundState object, which
 * InitSoundTools must fill before anything plays and ShutdownSound empties.
 */
#include "System/GameSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "3D/OGL_Support/OGL_Support.h"
#include "Boot/Boot.h"
#include "Files/Files.h"
#include "Memory/Memory.h"
#include "Sound/Sound.h"
#include "System/Alerts.h"

namespace {

// The volume factor multiplies both channel volumes in PlayEffect_Parms and stretches the distance
// falloff in Calc3DEffectVolume.
struct EffectDef {
  const char* fileStem;
  float volumeFactor;
};

// One row per effect, in effect-number order.
const EffectDef kEffects[] = {
    {"GUNSHOT1", 1.5f},      {"GUNSHOT2", 1.0f},       {"GUNSHOT3", 1.0f},
    {"BULLETHIT", 1.3f},     {"SPURS1", 0.8f},         {"SPURS2", 0.8f},
    {"SHIELDHIT", 1.0f},     {"WIND", 1.0f},           {"MOO1", 1.6f},
    {"MOO2", 1.6f},          {"RELOAD", 1.0f},         {"RICOCHET", 1.1f},
    {"DUELKEY", 1.0f},       {"DUELFAIL", 1.0f},       {"DUELKEYSDONE", 1.0f},
    {"HOOF", 1.0f},          {"WALKERCRASH", 1.2f},    {"BULLETHITMETAL", 1.5f},
    {"WALKERFOOTSTEP", 1.0f}, {"WALKERAMBIENT", 0.7f}, {"CRATEEXPLODE", 1.3f},
    {"GLASSBREAK", 4.0f},    {"COINSMASH", 5.0f},      {"GHOSTVAPORIZE", 1.0f},
    {"EMPTY", 1.0f},         {"TRAMPLED", 2.0f},       {"GETCOIN", 1.0f},
    {"LAUNCHMISSILE", 1.0f}, {"EXPLOSION", 1.3f},      {"DEATHSKULL", 2.0f},
    {"TIMERCHIME", 1.0f},    {"SWISH", 1.5f},          {"YELP", 1.7f},
    {"ALARM", 1.0f},
};
// Effect numbers index this table directly, so a new effect needs its row here in the same
// position.
static_assert(std::size(kEffects) == NUM_EFFECTS);

struct SongDef {
  const char* path;
  float volumeFactor;
};

// The paths are colon-separated and relative to the data folder.
const SongDef kSongs[] = {
    {":audio:Theme.mp3", 1.6f},    {":audio:Duel.mp3", 1.9f},  {":audio:Stampede.mp3", 1.1f},
    {":audio:Shootout.mp3", 1.1f}, {":audio:Lose.mp3", 1.4f},
};
static_assert(std::size(kSongs) == NUM_SONGS);

// Remembers which effect a channel was started with, so that Update3DSoundChannel can tell whether
// a caller's channel number still plays that caller's sound.
struct ChannelInfo {
  int16_t effectNum;   // -1 once this module stopped the channel
  float volumeAdjust;  // the 3D volume factor the sound was started with
};

// Effects and music play at fixed levels.
constexpr float kGlobalVolume = 0.5f;
constexpr float kMusicVolume = 0.5f;
// The listener stands this far in front of the camera, and a sound this far away plays at full volume.
constexpr float kEarDistance = 300.0f;

// While numSndsLoaded is 0, every effect number is rejected as illegal. lastChannel starts at -1
// so that the first search begins at channel 0.
struct SoundState {
  Handle sndHandles[NUM_EFFECTS] = {};
  long sndOffsets[NUM_EFFECTS] = {};
  int16_t numSndsLoaded = 0;

  // maxChannels counts the channels actually created, which can be fewer than MAX_CHANNELS.
  SndChannel* effectChannels[MAX_CHANNELS] = {};
  ChannelInfo channelInfo[MAX_CHANNELS] = {};
  int16_t maxChannels = 0;
  int16_t lastChannel = -1;

  // currentSong and songPlaying differ: KillSong always clears currentSong, but stops file play
  // only when songPlaying is set.
  SndChannel* musicChannel = nullptr;
  bool songPlaying = false;
  int16_t currentSong = -1;
  float songVolume = 1.0f;

  OGLPoint3D earCoords = {0, 0, 0};
  OGLVector3D eyeVector = {0, 0, -1};
};

SoundState gSound;

// Runs the command immediately rather than queueing it, and returns its error.
OSErr SendCommand(SndChannel* chan, uint16_t cmd, int16_t param1 = 0, int64_t param2 = 0) {
  SndCommand command{cmd, param1, param2};
  return SndDoImmediate(chan, &command);
}

// Right goes in the high 16 bits and left in the low bits. For example, left 128 and right 256
// pack to 0x01000080.
int64_t PackVolume(uint32_t left, uint32_t right) { return (int64_t(right) << 16) | int64_t(left); }

// A failed status query counts as busy, so such a channel is never chosen.
bool ChannelIsFree(SndChannel* chan) {
  SCStatus status;
  return SndChannelStatus(chan, sizeof(status), &status) == noErr && !status.scChannelBusy;
}

// Normalises (x, z); (0, 0) when both are within a millionth of zero.
OGLVector2D FlatUnit(float x, float z) {
  if (std::fabs(x) <= 0.000001f && std::fabs(z) <= 0.000001f) return {0, 0};
  float length = float(std::sqrt(double(x) * x + double(z) * z));
  return {x / length, z / length};
}

}  // namespace

// These lookups do no range check: the caller passes a valid effect or song number.
const char* GetEffectFileStem(int effect) { return kEffects[effect].fileStem; }
const char* GetSongPath(int song) { return kSongs[song].path; }
float GetEffectVolumeFactor(int effect) { return kEffects[effect].volumeFactor; }
float GetSongVolumeFactor(int song) { return kSongs[song].volumeFactor; }
int GetNumSoundsLoaded() { return gSound.numSndsLoaded; }
int GetNumEffectChannels() { return gSound.maxChannels; }
int16_t GetCurrentSong() { return gSound.currentSong; }
SndChannel* GetMusicChannel() { return gSound.musicChannel; }

void InitSoundTools() {
  gSound.numSndsLoaded = 0;
  gSound.lastChannel = -1;
  gSound.maxChannels = 0;

  // Stops at the first channel that cannot be made, keeping the ones already created.
  while (gSound.maxChannels < MAX_CHANNELS) {
    SndChannel* chan = nullptr;
    if (SndNewChannel(&chan, sampledSynth, 0, nullptr) != noErr) break;
    gSound.effectChannels[gSound.maxChannels++] = chan;
  }
  gSound.musicChannel = nullptr;
  if (SndNewChannel(&gSound.musicChannel, sampledSynth, 0, nullptr) != noErr)
    DoAssert("InitSoundTools", __LINE__, "Couldn't allocate music channel");

  // The channels exist before this call because the bank load first stops every effect channel.
  LoadSoundBank();
}

// The fatal alert for an effect file that is missing or damaged. The text keeps the assertion form
// and names the file, so that a player knows what to reinstall; `why` is the reader's complaint.
[[noreturn]] static void SoundFileFailed(int line, const char* stem, const char* why) {
  // Text longer than 511 characters is cut.
  char text[512];
  if (why)
    std::snprintf(text, sizeof(text), "gSndHandles[i] (Data/Audio/SoundBank/%s.aiff: %s)", stem, why);
  else
    std::snprintf(text, sizeof(text), "gSndHandles[i] (Data/Audio/SoundBank/%s.aiff)", stem);
  DoAssert("LoadSoundBank", line, text);
}

void LoadSoundBank() {
  // Frees a previously loaded bank and silences the channels reading it, so a reload does not
  // leak.
  DisposeSoundBank();

  for (int i = 0; i < NUM_EFFECTS; i++) {
    const char* stem = kEffects[i].fileStem;
    char path[256];
    std::snprintf(path, sizeof(path), ":Audio:SoundBank:%s.aiff", stem);
    FSSpec spec;
    SInt16 refNum = -1;
    // A missing or unopenable file is fatal, so refNum is valid from here on.
    if (FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, path, &spec) != noErr ||
        FSpOpenDF(&spec, fsRdPerm, &refNum) != noErr)
      SoundFileFailed(__LINE__, stem, nullptr);

    // A damaged file makes the readers throw; the complaint goes into the alert. The handle is still
    // ours when decompression fails.
    Handle handle = nullptr;
    const char* damage = nullptr;
    std::string complaint;
    try {
      handle = Kesto::Sound::LoadAudioFile(refNum);
      // Decompression may replace the handle and move the header offset, which is why both are
      // passed by address.
      if (handle && GetSoundHeaderOffset(handle, &gSound.sndOffsets[i]) != noErr)
        damage = "no sound header";
      else if (handle)
        DecompressSndHandle(&handle, &gSound.sndOffsets[i]);
    } catch (const std::exception& error) {
      // The string keeps the thrown message alive until the alert is built from damage.
      complaint = error.what();
      damage = complaint.c_str();
    }
    // The file is closed before any alert, whether or not the load succeeded.
    FSClose(refNum);
    if (damage) {
      if (handle) DisposeHandle(handle);
      SoundFileFailed(__LINE__, stem, damage);
    }
    // A reader that returns nil without throwing is also fatal.
    if (!handle) SoundFileFailed(__LINE__, stem, nullptr);
    gSound.sndHandles[i] = handle;
  }
  gSound.numSndsLoaded = NUM_EFFECTS;
}

void DisposeSoundBank() {
  // Each channel's quiet returns only when no mix pass reads its sound: the handles can go at once.
  StopAllEffectChannels();
  for (Handle& handle : gSound.sndHandles) {
    if (handle) DisposeHandle(handle);
    handle = nullptr;
  }
  gSound.numSndsLoaded = 0;
}

void ShutdownSound() {
  StopAllEffectChannels();
  KillSong();
  for (int i = 0; i < gSound.maxChannels; i++) {
    SndDisposeChannel(gSound.effectChannels[i], true);
    gSound.effectChannels[i] = nullptr;
  }
  if (gSound.musicChannel) SndDisposeChannel(gSound.musicChannel, true);
  gSound.musicChannel = nullptr;
  gSound.maxChannels = 0;
}

// 256 is full volume on each side. 0x10000 is a rate multiplier of 1.0 in 16.16 fixed point.
int16_t PlayEffect(int16_t effect) { return PlayEffect_Parms(effect, 256, 256, 0x10000); }

int16_t PlayEffect_Parms(int16_t effect, uint32_t leftVolume, uint32_t rightVolume, uint32_t rateMultiplier) {
  if (effect < 0 || effect >= gSound.numSndsLoaded) FatalAlert("Illegal sound number %d!", effect);
  const float factor = kEffects[effect].volumeFactor;
  // For example, GUNSHOT1 with factor 1.5 turns 256 into 384, which the global volume later halves
  // to 192.
  const auto left = uint32_t(float(leftVolume) * factor);
  const auto right = uint32_t(float(rightVolume) * factor);
  if (gSound.maxChannels == 0) return -1;

  // A free channel, searching on from the one handed out last. When all are busy the effect is dropped:
  // nothing already playing is cut.
  int16_t start = int16_t(gSound.lastChannel + 1);
  if (start >= gSound.maxChannels) start = 0;
  int16_t channel = start;
  while (!ChannelIsFree(gSound.effectChannels[channel])) {
    if (++channel >= gSound.maxChannels) channel = 0;
    if (channel == start) return -1;
  }
  gSound.lastChannel = channel;

  SndChannel* chan = gSound.effectChannels[channel];
  // Flushing and quieting clear whatever the channel had queued before the new buffer is sent.
  if (SendCommand(chan, flushCmd) != noErr || SendCommand(chan, quietCmd) != noErr) return -1;
  OSErr volumeErr = SendCommand(
      chan, volumeCmd, 0,
      PackVolume(uint32_t(float(left) * kGlobalVolume), uint32_t(float(right) * kGlobalVolume)));
  SendCommand(chan, bufferCmd, 0, int64_t(*gSound.sndHandles[effect] + gSound.sndOffsets[effect]));
  if (volumeErr != noErr) return -1;
  SendCommand(chan, rateMultiplierCmd, 0, rateMultiplier);

  // The effect number recorded here is what a later Update3DSoundChannel compares against.
  gSound.channelInfo[channel].effectNum = effect;
  return channel;
}

void Calc3DEffectVolume(int16_t effect, const OGLPoint3D* where, float volumeAdjust, uint32_t* left,
                        uint32_t* right) {
  const float factor = kEffects[effect].volumeFactor;
  float distance = float(std::sqrt(double(where->x - gSound.earCoords.x) * (where->x - gSound.earCoords.x) +
                                   double(where->y - gSound.earCoords.y) * (where->y - gSound.earCoords.y) +
                                   double(where->z - gSound.earCoords.z) * (where->z - gSound.earCoords.z)));
  // Volume falls as 300 divided by distance, times the effect factor, capped at 1. With factor 1
  // at distance 600, v is 0.5 and volume is 128. Anything under 6 is silent on both sides.
  float v = distance > 0 ? std::min(1.0f, kEarDistance / distance * factor) : 1.0f;
  const int volume = int(v * 256.0f * volumeAdjust);
  if (volume < 6) {
    *left = *right = 0;
    return;
  }

  OGLVector2D dir = FlatUnit(where->x - gSound.earCoords.x, where->z - gSound.earCoords.z);
  OGLVector2D eye = FlatUnit(gSound.eyeVector.x, gSound.eyeVector.z);
  float dot = std::clamp(dir.x * eye.x + dir.y * eye.y, -1.0f, 1.0f);
  // A sound straight ahead (dot 1) gets no pan. One directly to the side (dot 0) gets pan equal to
  // volume, so at volume 128 one side plays 256 and the other 0. The sign of the cross product
  // picks the louder side.
  float pan = std::clamp(1.0f - std::fabs(dot), 0.0f, 1.0f) * float(volume);
  float cross = dir.x * eye.y - dir.y * eye.x;
  if (cross > 0) {
    *left = uint32_t(std::max(0.0f, float(volume) + pan));
    *right = uint32_t(std::max(0.0f, float(volume) - pan));
  } else {
    *left = uint32_t(std::max(0.0f, float(volume) - pan));
    *right = uint32_t(std::max(0.0f, float(volume) + pan));
  }
}

int16_t PlayEffect_Parms3D(int16_t effect, const OGLPoint3D* where, uint32_t rateMultiplier, float volumeAdjust) {
  if (effect < 0 || effect >= gSound.numSndsLoaded) FatalAlert("Illegal sound number %d!", effect);
  uint32_t left, right;
  Calc3DEffectVolume(effect, where, volumeAdjust, &left, &right);
  // A silent result takes no channel.
  if (left + right == 0) return -1;
  int16_t channel = PlayEffect_Parms(effect, left, right, rateMultiplier);
  // The adjust factor is stored so that later updates recompute the volume the same way.
  if (channel >= 0) gSound.channelInfo[channel].volumeAdjust = volumeAdjust;
  return channel;
}

int16_t PlayEffect3D(int16_t effect, const OGLPoint3D* where) {
  return PlayEffect_Parms3D(effect, where, 0x10000, 1.0f);
}

// Returns true once the caller's sound is over, with *channel set to -1. Otherwise it returns
// false. With a nil position, only the channel's state is checked and the volume is left alone.
bool Update3DSoundChannel(int16_t effect, int16_t* channel, const OGLPoint3D* where) {
  if (*channel == -1) return true;
  // The channel was stopped or reused for another effect, so the caller's number is dropped
  // without touching the channel.
  if (*channel < 0 || *channel >= gSound.maxChannels || gSound.channelInfo[*channel].effectNum != effect) {
    *channel = -1;
    return true;
  }
  if (ChannelIsFree(gSound.effectChannels[*channel])) {
    StopAChannel(channel);
    return true;
  }
  if (!where) return false;

  uint32_t left, right;
  Calc3DEffectVolume(effect, where, gSound.channelInfo[*channel].volumeAdjust, &left, &right);
  // Moving out of hearing stops the sound, and StopAChannel sets *channel to -1.
  if (left == 0 && right == 0) {
    StopAChannel(channel);
    return false;
  }
  SendCommand(gSound.effectChannels[*channel], volumeCmd, 0,
              PackVolume(uint32_t(float(left) * kGlobalVolume), uint32_t(float(right) * kGlobalVolume)));
  return false;
}

void StopAChannel(int16_t* channel) {
  int16_t c = *channel;
  // -1 and other out-of-range numbers are ignored, so stopping twice has no effect.
  if (c < 0 || c >= gSound.maxChannels) return;
  SendCommand(gSound.effectChannels[c], flushCmd);
  SendCommand(gSound.effectChannels[c], quietCmd);
  *channel = -1;
  // Clearing the effect number makes any stale copy of this channel number fail
  // Update3DSoundChannel's check.
  gSound.channelInfo[c].effectNum = -1;
}

void StopAllEffectChannels() {
  for (int16_t i = 0; i < gSound.maxChannels; i++) {
    // A copy is used because StopAChannel writes -1 through its argument, which would reset the
    // loop counter.
    int16_t channel = i;
    StopAChannel(&channel);
  }
}

void PlaySong(int16_t song, bool loopFlag) {
  // Asking for the song already playing changes nothing, including its loop setting.
  if (song == gSound.currentSong) return;
  if (song < 0 || song >= NUM_SONGS) FatalAlert("PlaySong: unknown song #");
  KillSong();

  // Failures name the file for the player, as "Data/audio/Theme.mp3".
  std::string file = std::string("Data") + kSongs[song].path;
  std::replace(file.begin(), file.end(), ':', '/');

  FSSpec spec;
  SInt16 refNum;
  OSErr iErr = FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, kSongs[song].path, &spec);
  if (iErr == noErr) iErr = FSpOpenDF(&spec, fsRdPerm, &refNum);
  if (iErr != noErr) DoAssert("PlaySong", __LINE__, ("!iErr (" + file + ")").c_str());

  gSound.songVolume = kSongs[song].volumeFactor;
  gSound.currentSong = song;
  iErr = SndStartFilePlay(gSound.musicChannel, refNum, 0, 0, nullptr, nullptr, nullptr, true);
  // The file is closed as soon as play has started.
  FSClose(refNum);
  if (iErr != noErr)
    FatalAlert("PlaySong: SndStartFilePlay failed! (System error %d) (%s)", iErr, file.c_str());

  gSound.songPlaying = true;
  if (SendCommand(gSound.musicChannel, loopExtCmd, loopFlag ? 1 : 0) != noErr)
    FatalAlert("PlaySong: SndDoImmediate (kesto loop extension) failed!");
  // For example, Theme's factor 1.6 gives 1.6 × 256 × 0.5 = 204 on each side.
  const auto level = uint32_t(gSound.songVolume * 256.0f * kMusicVolume);
  if (SendCommand(gSound.musicChannel, volumeCmd, 0, PackVolume(level, level)) != noErr)
    FatalAlert("PlaySong: SndDoImmediate (volumeCmd) failed!");
}

void KillSong() {
  gSound.currentSong = -1;
  if (gSound.songPlaying) {
    gSound.songPlaying = false;
    SndStopFilePlay(gSound.musicChannel, true);
  }
}

// Pauses or resumes every effect channel and the music channel together.
void PauseAllChannels(bool pause) {
  const uint16_t cmd = pause ? pauseExtCmd : resumeExtCmd;
  for (int i = 0; i < gSound.maxChannels; i++) SendCommand(gSound.effectChannels[i], cmd);
  if (gSound.musicChannel) SendCommand(gSound.musicChannel, cmd);
}

// The ear sits 300 units along the view direction from the camera. When the camera's two points
// coincide, the eye vector is zero and the ear stays at the camera.
void SetListenerFromCamera(const OGLPoint3D& from, const OGLPoint3D& to) {
  float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  if (std::fabs(dx) <= 0.000001f && std::fabs(dy) <= 0.000001f && std::fabs(dz) <= 0.000001f) {
    gSound.eyeVector = {0, 0, 0};
  } else {
    float length = float(std::sqrt(double(dx) * dx + double(dy) * dy + double(dz) * dz));
    gSound.eyeVector = {dx / length, dy / length, dz / length};
  }
  gSound.earCoords = {from.x + gSound.eyeVector.x * kEarDistance, from.y + gSound.eyeVector.y * kEarDistance,
                      from.z + gSound.eyeVector.z * kEarDistance};
}

void UpdateListenerLocation() {
  // Without a view, the listener keeps its last position.
  if (gGameViewInfoPtr) SetListenerFromCamera(gGameViewInfoPtr->cameraFrom, gGameViewInfoPtr->cameraTo);
}
