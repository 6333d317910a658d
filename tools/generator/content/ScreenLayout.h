// Where the game draws things over the big board and the end pictures, and where the art keeps its
// words so that nothing the game draws on top hides them. The sprite and picture writers lay their
// lettering into these boxes; the generator tests check the boxes against the places the game uses.
#pragma once

#include "kits/Canvas.h"

namespace gen::layout {

// ---- Big board --------------------------------------------------------------------------------

// One big-board item as the game places it, in logical units: its centre and drawn width (the height
// follows the sprite's aspect). Items are drawn in this order, so each covers the ones before it.
struct BoardItem {
  float x, y, width;
};
inline constexpr BoardItem kBoardItems[8] = {
    {100, 220, 180},  // poster 0: town Shootout
    {270, 182, 164},  // poster 1: town Stampede
    {250, 339, 125},  // poster 2: town target practice
    {390, 180, 160},  // poster 3: swamp Shootout
    {520, 222, 175},  // poster 4: swamp Stampede
    {415, 328, 145},  // poster 5: swamp target practice
    {90, 440, 90},    // save sign
    {550, 440, 90},   // end sign
};

inline constexpr int kPosterWidth = 256, kPosterHeight = 320;  // sprite pixels (4:5)
inline constexpr int kSignSize = 128;                          // square sign sprites
// The paper of a poster, in sprite pixels; outside it the sprite is transparent but for its shadow.
inline constexpr Box kPosterSheet = {16, 14, kPosterWidth - 16.f, kPosterHeight - 14.f};

// A poster's blocks, in sprite pixels. The words (area, title, subtitle) lie where no later item
// covers the poster; the picture may be partly covered.
struct PosterLayout {
  Box frame, area, title, subtitle, picture;
};

// Posters 0, 2 and 5 show whole. Poster 1 loses its right quarter to poster 3 and its foot to
// poster 2; poster 3 loses its right quarter to poster 4 and its lower fifth to poster 5; poster 4
// loses its lower-left corner to poster 5.
inline constexpr PosterLayout kPosterLayouts[6] = {
    {{26, 24, 230, 296}, {40, 40, 216, 66}, {40, 76, 216, 114}, {44, 240, 212, 264}, {50, 128, 206, 232}},
    {{26, 24, 188, 274}, {40, 40, 180, 62}, {40, 72, 180, 104}, {40, 232, 180, 254}, {44, 114, 176, 222}},
    {{26, 24, 230, 296}, {40, 40, 216, 66}, {40, 76, 216, 114}, {44, 240, 212, 264}, {50, 128, 206, 232}},
    {{26, 24, 192, 246}, {40, 40, 184, 62}, {40, 72, 184, 104}, {40, 208, 184, 230}, {48, 112, 176, 200}},
    {{26, 24, 230, 296}, {40, 40, 216, 66}, {40, 76, 216, 114}, {44, 122, 212, 146}, {96, 160, 220, 288}},
    {{26, 24, 230, 296}, {40, 40, 216, 66}, {40, 76, 216, 114}, {44, 240, 212, 264}, {50, 128, 206, 232}},
};

// ---- End pictures and the score table -------------------------------------------------------------

// Logical units (the pictures fill the 640 x 480 logical screen).
// The ten rows of the score table (names from x 150, scores from x 450, glyphs 25 wide).
inline constexpr Box kScoreTableRegion = {140, 110, 600, 390};
// The player's score, "%05d" top-left at (270, 56) with glyphs 50 wide.
inline constexpr float kPlayerScoreX = 270, kPlayerScoreY = 56, kPlayerScoreGlyph = 50;

// The lettering of the win and lose pictures: in the band below the table, clear of all of it.
inline constexpr Box kWinLettering = {70, 400, 570, 468};
inline constexpr Box kLoseLettering = {60, 400, 580, 468};

}  // namespace gen::layout
