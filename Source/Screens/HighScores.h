// The high-score table and the end-of-game screen that fills it. The table lives in memory from
// LoadHighScores to the end of the screen and in the user file "HighScores" between visits.
#pragma once

#include <cstdint>

#include "MacTypes.h"

struct ObjNode;

constexpr int NUM_HIGH_SCORES = 10;
constexpr int HIGH_SCORE_NAME_LENGTH = 19;  // characters of a name; byte 19 is its zero

struct HighScoreType {
  char name[HIGH_SCORE_NAME_LENGTH + 1];  // Mac Roman, padded with spaces, then a zero byte
  int32_t score;
};
static_assert(sizeof(HighScoreType) == 24);

extern HighScoreType gHighScores[NUM_HIGH_SCORES];  // descending by score; blank = 19 spaces, 0
extern bool gHighScoresViewOnly;
extern int gNewScoreIndex;      // the entry taking a name, -1 when the score made none
extern int16_t gNameCursor;     // 0..19: where the next character goes
extern float gEndScreenDelay;   // seconds the win or lose picture still shows alone
extern float gScoreTableAlpha;  // the table's fade-in
extern float gCursorBlinkPhase;
extern bool gHighScoreDone;

// Blanks the table, then reads the file over it. A missing, short or damaged file leaves the blank
// table (and the file is left alone until an entry is made). Every loaded name ends at byte 19.
void LoadHighScores();
// Writes the whole table; the file system's error, or noErr.
OSErr SaveHighScores();
// Blanks every entry and saves.
void ClearHighScores();

// Puts `score` into gHighScores below every entry that is not lower, pushing the tenth off, with a
// blank name; returns its index, or -1 when it makes no entry. A game resumed from a save that has
// not scored since (score == loadedSaveScore) and whose score is already in the table makes none.
int PlaceNewHighScore(int32_t score, bool resumedGame, int32_t loadedSaveScore);

// One frame of name editing at `*cursor` (0..19) on a 20-byte name.
enum class NameEditKey { None, Left, Right, Backspace, Delete };
void EditHighScoreName(char name[HIGH_SCORE_NAME_LENGTH + 1], int16_t* cursor, NameEditKey key,
                       const char* typedText);

// The name character for a frame's typed text (UTF-8): its first character, a-z upper-cased; one of
// " .-?!'0123456789A-Z" as itself, anything else (accented letters included, and malformed UTF-8) as
// "-". Returns 0 for empty text.
char NameCharFromTypedText(const char* utf8);

void SetupHighScoreScreen();
void DrawHighScores(ObjNode* overlay);
