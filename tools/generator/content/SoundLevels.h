// How loud every effect and song is meant to be heard in play, and the file levels that follow.
//
// The songs are levelled to one loudness; the game's per-song factors then set them apart as the
// game intends. Each effect is levelled so that, played flat at full volume (or positioned close by,
// which comes to the same), it sits at its role's offset from the music of the stage where it plays.
// A cue heard in several stages is set against the loudest of their songs, so it is heard over each;
// over a quieter song it stands out more. The game's own factors are part of the sum, so an effect
// with a high factor is recorded quieter, as its factor intends.
//
// Loudness is our own meter's (kits/Loudness.h); "in play" means at the mixer's input, before its
// master gain, which effects and music share.
#pragma once

#include "content/SoundNames.h"

namespace gen {

// The loudness every song file is levelled to, and the highest peak a song or an effect may have
// (room for the MP3 encoder's overshoot and the lossy bank encodings, so nothing clips).
inline constexpr float kSongLoudness = -20.0f;
inline constexpr float kSongCeilingDb = -3.0f;
inline constexpr float kEffectCeilingDb = -1.0f;

// What a cue is for, which says how far over or under the music it sits.
enum class SoundRole {
  kBlast,     // gunshots, explosions, crashes: the loudest things in a stage
  kImpact,    // hits, ricochets, voices, things thrown
  kCue,       // feedback the player acts on: empty, reload, duel keys, coins, chimes
  kAlarm,     // the low-ammunition bell: clear, but it must not drown the shooting
  kStep,      // footsteps and hooves, heard many times a second
  kAmbience,  // wind and engines behind everything
};
// Loudness in play relative to the stage's music, in LU.
float RoleOffset(SoundRole role);

// The music heard with a cue: the menus play the theme; the target practice plays the stampede song.
enum StageMusic : unsigned {
  kMenuMusic = 1u << 0,
  kDuelMusic = 1u << 1,
  kShootoutMusic = 1u << 2,
  kStampedeMusic = 1u << 3,
};
Song SongOf(StageMusic stage);

struct EffectLevel {
  Effect effect;
  unsigned stages;  // StageMusic bits: where it plays
  SoundRole role;
};
const EffectLevel& EffectLevelOf(Effect effect);

// Loudness in play of a song file, and of an effect file played flat at full volume (a mono effect
// goes to both sides, 3 LU more than one side alone).
float SongInPlay(Song song, float fileLoudness);
float EffectInPlay(Effect effect, float fileLoudness);
// The loudest music in play among a cue's stages, with every song at kSongLoudness.
float LoudestStageMusic(unsigned stages);
// The loudness an effect's file is levelled to.
float EffectFileLoudness(Effect effect);

}  // namespace gen
