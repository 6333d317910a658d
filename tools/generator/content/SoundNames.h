// The names the game asks for its sounds by. The effect and song numbers and their files come from
// the game's own sound layer, so a name is spelled in one place only.
#pragma once

#include <string>

#include "System/GameSound.h"

namespace gen {

using Effect = int;
using Song = int;

// Paths relative to the Data folder: ":Audio:SoundBank:<stem>.aiff" and ":audio:<name>.mp3" (the game
// finds the one audio folder whatever its letter case).
inline constexpr const char* kAudioFolder = "Audio";

inline std::string EffectStem(Effect effect) { return GetEffectFileStem(effect); }
inline std::string SongFile(Song song) {
  std::string path = GetSongPath(song);
  return path.substr(path.rfind(':') + 1);
}
inline std::string EffectPath(Effect effect) {
  return std::string(kAudioFolder) + "/SoundBank/" + EffectStem(effect) + ".aiff";
}
inline std::string SongPath(Song song) { return std::string(kAudioFolder) + "/" + SongFile(song); }

}  // namespace gen
