#include "content/SoundLevels.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace gen {

namespace {

constexpr unsigned kMenus = kMenuMusic, kDuel = kDuelMusic, kShootout = kShootoutMusic,
                   kStampede = kStampedeMusic;
using enum SoundRole;

// In effect-number order. The stages follow who plays each effect (GUNSHOT3 is never played; it is
// levelled as the other gunshots would be in a Shootout). SPURS2 is also the walking characters'
// step, so it plays everywhere.
constexpr EffectLevel kLevels[] = {
    {EFFECT_GUNSHOT1, kDuel | kShootout | kStampede, kBlast},
    {EFFECT_GUNSHOT2, kMenus, kImpact},  // the menus' click
    {EFFECT_GUNSHOT3, kShootout, kBlast},
    {EFFECT_BULLETHIT, kDuel | kShootout | kStampede, kImpact},
    {EFFECT_SPURS1, kMenus, kCue},  // the pause menu's move
    {EFFECT_SPURS2, kMenus | kDuel | kShootout | kStampede, kStep},
    {EFFECT_SHIELDHIT, kShootout, kImpact},
    {EFFECT_WIND, kDuel, kAmbience},
    {EFFECT_MOO1, kStampede, kImpact},
    {EFFECT_MOO2, kStampede, kImpact},
    {EFFECT_RELOAD, kShootout | kStampede, kCue},
    {EFFECT_RICOCHET, kShootout | kMenus, kImpact},
    {EFFECT_DUELKEY, kDuel, kCue},
    {EFFECT_DUELFAIL, kDuel, kCue},
    {EFFECT_DUELKEYSDONE, kDuel | kStampede, kCue},
    {EFFECT_HOOF, kStampede, kStep},
    {EFFECT_WALKERCRASH, kShootout, kBlast},
    {EFFECT_BULLETHITMETAL, kShootout, kImpact},
    {EFFECT_WALKERFOOTSTEP, kShootout, kStep},
    {EFFECT_WALKERAMBIENT, kShootout, kAmbience},
    {EFFECT_CRATEEXPLODE, kShootout | kStampede, kBlast},
    {EFFECT_GLASSBREAK, kStampede, kBlast},
    {EFFECT_COINSMASH, kStampede, kBlast},
    {EFFECT_GHOSTVAPORIZE, kShootout | kStampede, kImpact},
    {EFFECT_EMPTY, kShootout | kStampede, kCue},
    {EFFECT_TRAMPLED, kStampede, kBlast},
    {EFFECT_GETCOIN, kShootout, kCue},
    {EFFECT_LAUNCHMISSILE, kShootout, kBlast},
    {EFFECT_EXPLOSION, kShootout | kStampede, kBlast},
    {EFFECT_DEATHSKULL, kStampede, kBlast},
    {EFFECT_TIMERCHIME, kStampede, kCue},
    {EFFECT_SWISH, kShootout, kImpact},
    {EFFECT_YELP, kStampede, kImpact},
    {EFFECT_ALARM, kShootout | kStampede, kAlarm},
};
static_assert(std::size(kLevels) == NUM_EFFECTS);

// The game's arithmetic (its sound layer and the layer's channel gain): a flat effect's side gets
// trunc(trunc(256 x factor) x 0.5) / 256, capped at 2.5; a song's sides trunc(factor x 256 x 0.5) / 256.
constexpr float kGlobalVolume = 0.5f, kMusicVolume = 0.5f, kMaxChannelGain = 2.5f;
// A mono effect centred feeds both sides, which the meter counts as 3 LU over one.
const float kBothSides = 10.0f * std::log10(2.0f);

float Decibels(float gain) { return 20.0f * std::log10(gain); }

}  // namespace

float RoleOffset(SoundRole role) {
  switch (role) {
    case kBlast: return 3.0f;
    case kImpact: return 1.0f;
    case kCue: return 0.0f;
    case kAlarm: return -1.0f;
    case kStep: return -4.0f;
    case kAmbience: return -6.0f;
  }
  throw std::invalid_argument("unknown sound role");
}

Song SongOf(StageMusic stage) {
  switch (stage) {
    case kMenuMusic: return SONG_THEME;
    case kDuelMusic: return SONG_DUEL;
    case kShootoutMusic: return SONG_SHOOTOUT;
    case kStampedeMusic: return SONG_STAMPEDE;
  }
  throw std::invalid_argument("unknown stage music");
}

const EffectLevel& EffectLevelOf(Effect effect) {
  const EffectLevel& level = kLevels[effect];
  if (level.effect != effect) throw std::logic_error("sound levels out of order");
  return level;
}

float SongInPlay(Song song, float fileLoudness) {
  float side = std::trunc(GetSongVolumeFactor(song) * 256.0f * kMusicVolume) / 256.0f;
  return fileLoudness + Decibels(side);
}

float EffectInPlay(Effect effect, float fileLoudness) {
  float side = std::trunc(std::trunc(256.0f * GetEffectVolumeFactor(effect)) * kGlobalVolume) / 256.0f;
  return fileLoudness + Decibels(std::min(side, kMaxChannelGain)) + kBothSides;
}

float LoudestStageMusic(unsigned stages) {
  float loudest = -1000.0f;
  for (StageMusic stage : {kMenuMusic, kDuelMusic, kShootoutMusic, kStampedeMusic})
    if (stages & stage) loudest = std::max(loudest, SongInPlay(SongOf(stage), kSongLoudness));
  return loudest;
}

float EffectFileLoudness(Effect effect) {
  const EffectLevel& level = EffectLevelOf(effect);
  float inPlay = LoudestStageMusic(level.stages) + RoleOffset(level.role);
  // Invert EffectInPlay.
  return inPlay - (EffectInPlay(effect, 0.0f));
}

}  // namespace gen
