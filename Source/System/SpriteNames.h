// The game's 2D art by name: the nine sprite groups with their folders and counts, the meaning of
// every sprite number the code draws, the font's character table, and the picture paths.
// Shared by the game (which loads and draws these) and the data generator (which paints them), so a
// number or a path is written in exactly one place.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------------
// Sprite groups. Sprite n of a group is the file ":sprites:<NAME>:<NAME>nnn.png" (n in three digits).

enum {
  SPRITE_GROUP_BIGBOARD = 0,
  SPRITE_GROUP_CURSOR = 1,
  SPRITE_GROUP_DUEL = 2,
  SPRITE_GROUP_FONT = 3,
  SPRITE_GROUP_GLOBAL = 4,
  SPRITE_GROUP_INFOBAR = 5,
  SPRITE_GROUP_PARTICLE = 6,
  SPRITE_GROUP_SPHEREMAP = 7,
  SPRITE_GROUP_STAMPEDE = 8,
  NUM_SPRITE_GROUPS = 9
};

struct SpriteCollectionType {
  const char* name;  // folder name and file-name prefix
  int numSprites;    // every one of them must exist; a group loads all or is fatal
};

inline constexpr SpriteCollectionType kSpriteCollections[NUM_SPRITE_GROUPS] = {
    {"BIGBOARD", 16}, {"CURSOR", 2},    {"DUEL", 12},     {"FONT", 95},    {"GLOBAL", 8},
    {"INFOBAR", 12},  {"PARTICLE", 36}, {"SPHEREMAP", 2}, {"STAMPEDE", 1},
};

// Format of a sprite's colon path: group name, group name, sprite number.
inline constexpr const char* kSpriteFilePathFormat = ":sprites:%s:%s%03d.png";

// BIGBOARD: item i's normal sprite is 2i, its highlighted sprite 2i + 1.
enum {
  BIGBOARD_SPRITE_POSTER_TOWN_SHOOTOUT = 0,
  BIGBOARD_SPRITE_POSTER_TOWN_STAMPEDE = 2,
  BIGBOARD_SPRITE_POSTER_TOWN_TARGETS = 4,
  BIGBOARD_SPRITE_POSTER_SWAMP_SHOOTOUT = 6,
  BIGBOARD_SPRITE_POSTER_SWAMP_STAMPEDE = 8,
  BIGBOARD_SPRITE_POSTER_SWAMP_TARGETS = 10,
  BIGBOARD_SPRITE_SIGN_SAVE = 12,
  BIGBOARD_SPRITE_SIGN_END = 14,
  NUM_BIGBOARD_ITEMS = 8
};

// CURSOR: the crosshair's hot spot is the image centre.
enum { CURSOR_SPRITE_CROSSHAIR = 0, CURSOR_SPRITE_BULLET_HOLE = 1 };

// DUEL: key k (0 up, 1 right, 2 down, 3 left) shows as DUEL_SPRITE_KEY + k, typed as DUEL_SPRITE_KEY_LIT + k.
enum {
  DUEL_SPRITE_BAR = 0,  // bottom bar, 8:1, for windows up to 4:3
  DUEL_SPRITE_KEY = 1,
  DUEL_SPRITE_KEY_LIT = 5,
  DUEL_SPRITE_METER_PIP = 9,
  DUEL_SPRITE_DRAW_SIGNAL = 10,
  DUEL_SPRITE_BAR_WIDE = 11  // the same bar with faded ends, for windows wider than 4:3
};

// FONT: 95 square glyph cells, ink left-aligned so that glyphs abut at their advances.
enum {
  FONT_SPRITE_DIGIT_0 = 30,      // digits are FONT_SPRITE_DIGIT_0 + digit
  FONT_SPRITE_NAME_CURSOR = 92,  // the high-score name-entry cursor; no character maps to it
  NUM_FONT_SPRITES = 95
};

// The font sprite of a Mac Roman character, or -1 when the character has no glyph (it still advances).
constexpr int FontSpriteOfChar(uint8_t c) {
  switch (c) {
    case ',': return 0;
    case '-': return 1;
    case '.': return 2;
    case '?': return 3;
    case '!': return 4;
    case 193: return 5;  // inverted exclamation mark
    case '\'': return 6;
    case 134: return 7;   // U diaeresis
    case 159: return 8;   // u diaeresis
    case 156: return 9;   // u acute
    case 133: return 10;  // O diaeresis
    case 154: return 11;  // o diaeresis
    case 128: return 12;  // A diaeresis
    case 129: return 13;  // A ring
    case 132: return 14;  // N tilde
    case 150: return 15;  // n tilde
    case 131:
    case 233: return 16;  // E acute, E grave
    case 142:
    case 143: return 17;  // e acute, e grave
    case 144: return 18;  // e circumflex
    case 203: return 19;  // A grave
    case 136: return 20;  // a grave
    case 137: return 21;  // a circumflex
    case 138: return 22;  // a diaeresis
    case 140: return 23;  // a ring
    case 135: return 24;  // a acute
    case 239: return 25;  // O circumflex
    case 238: return 26;  // O acute
    case 151: return 27;  // o acute
    case 167: return 28;  // sharp s
    case 146: return 29;  // i acute
    case 130: return 68;  // C cedilla: the glyph of C
    case 141: return 42;  // c cedilla: the glyph of c
    case 230: return 70;  // E circumflex: the glyph of E
    case '%': return 93;
    case '/': return 94;
    default: break;
  }
  if (c >= '0' && c <= '9') return c - 18;
  if (c >= 'a' && c <= 'z') return c - 57;
  if (c >= 'A' && c <= 'Z') return c + 1;
  return -1;
}

// How far a character advances the pen, as a fraction of the glyph cell's width.
constexpr float FontAdvanceFactor(uint8_t c) {
  switch (c) {
    case '\t':
    case '!':
    case ',':
    case '.':
    case 'i':
    case 146:
    case 193: return 0.25f;
    case '\'':
    case 'c':
    case 'l':
    case 'o':
    case 'p':
    case 's':
    case 141:
    case 151:
    case 154: return 0.3f;
    case 'I':
    case 'a':
    case 'b':
    case 'd':
    case 'e':
    case 'f':
    case 'g':
    case 'h':
    case 'j':
    case 'k':
    case 'n':
    case 'q':
    case 'r':
    case 't':
    case 'u':
    case 'v':
    case 'x':
    case 'y':
    case 'z':
    case 135:
    case 136:
    case 137:
    case 138:
    case 140:
    case 142:
    case 144:
    case 150:
    case 156:
    case 159: return 0.35f;
    case ' ':
    case 'J':
    case 'S':
    case 'm': return 0.4f;
    case 'O':
    case 'Y': return 0.45f;
    case 'A':
    case 'R':
    case 'U':
    case 'V': return 0.55f;
    case 'H':
    case 'N': return 0.6f;
    case 'M':
    case 'W': return 0.65f;
    default: break;
  }
  if (c >= '0' && c <= '9') return 0.4f;
  return 0.5f;
}

// GLOBAL. Water of type t uses sprite t + 1 and fence types 0 and 6 share sprites 3 and 2 with water
// types 2 and 1. The data set gives those two sprites to the fences: maps use water type 0 only.
enum {
  GLOBAL_SPRITE_SHADOW = 0,
  GLOBAL_SPRITE_WATER = 1,         // water type 0; tiles in both directions
  GLOBAL_SPRITE_RAIL_FENCE = 2,    // fence type 6 (water type 1 is not used)
  GLOBAL_SPRITE_PICKET_FENCE = 3,  // fence type 0 (water type 2 is not used)
  GLOBAL_SPRITE_PLANK_FENCE = 4,   // fence type 1
  GLOBAL_SPRITE_ADOBE_WALL = 5,    // fence type 3
  GLOBAL_SPRITE_LOW_RAIL = 6,      // fence type 4
  GLOBAL_SPRITE_PALISADE = 7       // fence type 5
};

// INFOBAR. Sprites 1, 5, 6 and 10 are never drawn but must exist.
enum {
  INFOBAR_SPRITE_PANEL_SMALL = 0,  // score and lives
  INFOBAR_SPRITE_PANEL_LARGE = 2,  // lives, score, cylinder, spare cylinders, shield gauge
  INFOBAR_SPRITE_CARTRIDGE = 3,
  INFOBAR_SPRITE_LIFE = 4,
  INFOBAR_SPRITE_PAUSE_PANEL = 7,
  INFOBAR_SPRITE_PAUSE_POINTER = 8,
  INFOBAR_SPRITE_PANEL_RIGHT = 9,  // target practice: timer and peppers left
  INFOBAR_SPRITE_WALK_ON = 11
};

// PARTICLE. Sprites 0, 1, 2, 4, 6, 10, 17 and 18 are never drawn but must exist.
enum {
  PARTICLE_SPRITE_MUZZLE_BLAST = 3,
  PARTICLE_SPRITE_ENEMY_SPARKLE = 5,
  PARTICLE_SPRITE_HERO_SPARKLE = 7,
  PARTICLE_SPRITE_EXPLOSION = 8,
  PARTICLE_SPRITE_GLOW = 9,
  PARTICLE_SPRITE_GLINT = 11,
  PARTICLE_SPRITE_PUFF = 12,
  PARTICLE_SPRITE_SMOKE = 13,
  PARTICLE_SPRITE_FIRE = 14,
  PARTICLE_SPRITE_STEAM = 15,
  PARTICLE_SPRITE_DUST = 16,
  PARTICLE_SPRITE_FIREBALL = 19,
  PARTICLE_SPRITE_SPARKS = 20,
  PARTICLE_SPRITE_FLARE_SUN = 21,
  PARTICLE_SPRITE_FLARE_RING = 22,
  PARTICLE_SPRITE_FLARE_DISC = 23,
  PARTICLE_SPRITE_FLARE_HALO = 24,
  PARTICLE_SPRITE_CAMPFIRE_0 = 25,  // the animated billboard's frames 0..10
  NUM_CAMPFIRE_FRAMES = 11
};

// SPHEREMAP: both are added to the base colour, so they are dark with bright highlights.
enum { SPHEREMAP_SPRITE_DARK = 0, SPHEREMAP_SPRITE_CHROME = 1 };

// STAMPEDE: fence type 2, the canyon wall.
enum { STAMPEDE_SPRITE_CANYON_WALL = 0 };

// ---------------------------------------------------------------------------------------------------
// Pictures: full-screen 4:3 backdrops, opaque.

inline constexpr const char* kLogoPicturePath = ":images:Logo.png";
inline constexpr const char* kMainMenuPicturePath = ":images:MainMenu.png";
inline constexpr const char* kCreditsPicturePath = ":images:Credits.jpg";
inline constexpr const char* kBigBoardPicturePath = ":images:BigBoard.png";
inline constexpr const char* kHighScoresPicturePath = ":images:HighScores.jpg";
inline constexpr const char* kWinScreenPicturePath = ":images:WinScreen.jpg";
inline constexpr const char* kLoseScreenPicturePath = ":images:LoseScreen.jpg";
