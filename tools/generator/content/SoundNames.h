// The names the game asks for its sounds by: effect numbers with their file stems, and the songs
// with their files. Effect n is ":Audio:SoundBank:<stem>.aiff", loaded in number order; the songs
// sit in the same audio folder. One table, so a name is spelled in one place only.
#pragma once

#include <iterator>
#include <string>

namespace gen {

enum Effect {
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

// File stems in effect-number order.
inline constexpr const char* kEffectStems[] = {
    "GUNSHOT1",       "GUNSHOT2",      "GUNSHOT3",     "BULLETHIT",     "SPURS1",      "SPURS2",
    "SHIELDHIT",      "WIND",          "MOO1",         "MOO2",          "RELOAD",      "RICOCHET",
    "DUELKEY",        "DUELFAIL",      "DUELKEYSDONE", "HOOF",          "WALKERCRASH", "BULLETHITMETAL",
    "WALKERFOOTSTEP", "WALKERAMBIENT", "CRATEEXPLODE", "GLASSBREAK",    "COINSMASH",   "GHOSTVAPORIZE",
    "EMPTY",          "TRAMPLED",      "GETCOIN",      "LAUNCHMISSILE", "EXPLOSION",   "DEATHSKULL",
    "TIMERCHIME",     "SWISH",         "YELP",         "ALARM",
};
static_assert(std::size(kEffectStems) == NUM_EFFECTS);

enum Song { SONG_THEME, SONG_DUEL, SONG_STAMPEDE, SONG_SHOOTOUT, SONG_LOSE, NUM_SONGS };

// Song file names in song-number order; the game asks for ":audio:<name>", the one audio folder
// being found whatever its letter case.
inline constexpr const char* kSongFiles[] = {"Theme.mp3", "Duel.mp3", "Stampede.mp3", "Shootout.mp3",
                                             "Lose.mp3"};
static_assert(std::size(kSongFiles) == NUM_SONGS);

// Paths relative to the Data folder.
inline constexpr const char* kAudioFolder = "Audio";
inline std::string EffectPath(Effect effect) {
  return std::string(kAudioFolder) + "/SoundBank/" + kEffectStems[effect] + ".aiff";
}
inline std::string SongPath(Song song) { return std::string(kAudioFolder) + "/" + kSongFiles[song]; }

}  // namespace gen
