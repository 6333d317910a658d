// The game's sound layer: the bank of effects, flat and positioned effects, and the songs.
//
// Gameplay, screens and menus only ever call these with an effect or song number. Channel numbers
// handed out are 16-bit; -1 means no sound was started.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"

struct SndChannel;

enum {
  EFFECT_GUNSHOT1,
  EFFECT_GUNSHOT2,
  EFFECT_GUNSHOT3,
  EFFECT_BULLETHIT,
  EFFECT_SPURS1,
  EFFECT_SPURS2,
  EFFECT_SHIELDHIT,
  EFFECT_WIND,
  EFFECT_MOO1,
  EFFECT_MOO2,
  EFFECT_RELOAD,
  EFFECT_RICOCHET,
  EFFECT_DUELKEY,
  EFFECT_DUELFAIL,
  EFFECT_DUELKEYSDONE,
  EFFECT_HOOF,
  EFFECT_WALKERCRASH,
  EFFECT_BULLETHITMETAL,
  EFFECT_WALKERFOOTSTEP,
  EFFECT_WALKERAMBIENT,
  EFFECT_CRATEEXPLODE,
  EFFECT_GLASSBREAK,
  EFFECT_COINSMASH,
  EFFECT_GHOSTVAPORIZE,
  EFFECT_EMPTY,
  EFFECT_TRAMPLED,
  EFFECT_GETCOIN,
  EFFECT_LAUNCHMISSILE,
  EFFECT_EXPLOSION,
  EFFECT_DEATHSKULL,
  EFFECT_TIMERCHIME,
  EFFECT_SWISH,
  EFFECT_YELP,
  EFFECT_ALARM,
  NUM_EFFECTS
};

enum {
  SONG_THEME,
  SONG_DUEL,
  SONG_STAMPEDE,
  SONG_SHOOTOUT,
  SONG_LOSE,
  NUM_SONGS
};

constexpr int MAX_CHANNELS = 40;

// The file name stem of an effect in Audio/SoundBank, and the path of a song in the Data folder.
const char* GetEffectFileStem(int effect);
const char* GetSongPath(int song);
// The per-effect and per-song volume factors (the data generator levels the files against them).
float GetEffectVolumeFactor(int effect);
float GetSongVolumeFactor(int song);

// Allocates the channels and loads the bank. Called once at start-up.
void InitSoundTools();
void LoadSoundBank();
void DisposeSoundBank();
// Stops everything and frees every channel (the orderly quit).
void ShutdownSound();

int16_t PlayEffect(int16_t effect);
// Volumes 0..256 per side before the effect's own factor; rateMultiplier is 16.16 fixed point.
int16_t PlayEffect_Parms(int16_t effect, uint32_t leftVolume, uint32_t rightVolume, uint32_t rateMultiplier);
int16_t PlayEffect3D(int16_t effect, const OGLPoint3D* where);
int16_t PlayEffect_Parms3D(int16_t effect, const OGLPoint3D* where, uint32_t rateMultiplier, float volumeAdjust);
// True when the sound is gone (the channel variable is then -1 or no longer this sound's).
bool Update3DSoundChannel(int16_t effect, int16_t* channel, const OGLPoint3D* where);
void StopAChannel(int16_t* channel);
void StopAllEffectChannels();

void PlaySong(int16_t song, bool loopFlag);
void KillSong();
void PauseAllChannels(bool pause);

// Places the listener 300 units in front of the camera. Camera placement calls it on every move.
void UpdateListenerLocation();
void SetListenerFromCamera(const OGLPoint3D& from, const OGLPoint3D& to);

// Left/right volumes of an effect heard at `where` (0 and 0 when too far to hear).
void Calc3DEffectVolume(int16_t effect, const OGLPoint3D* where, float volumeAdjust, uint32_t* left,
                        uint32_t* right);

// Diagnostics for tests: effects loaded, channels allocated, the song playing and its channel.
int GetNumSoundsLoaded();
int GetNumEffectChannels();
int16_t GetCurrentSong();
SndChannel* GetMusicChannel();
