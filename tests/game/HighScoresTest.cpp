// The high-score table: where a score goes, how a name is edited and typed, and what a damaged file
// gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Screens/HighScores.h"
#include "game/PrivatePrefs.h"

namespace fs = std::filesystem;
using testing_support::FileLayerIn;
using testing_support::PrivatePrefsFolder;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Resets the whole global table so each case starts from a known state: every name is blank-padded
// to HIGH_SCORE_NAME_LENGTH with its terminator, and entries past the given scores get 0.
void SetScores(const std::vector<int32_t>& scores) {
  for (int i = 0; i < NUM_HIGH_SCORES; i++) {
    std::memset(gHighScores[i].name, ' ', HIGH_SCORE_NAME_LENGTH);
    gHighScores[i].name[HIGH_SCORE_NAME_LENGTH] = 0;
    gHighScores[i].name[0] = char('A' + i);  // tells the entries apart after a shift
    gHighScores[i].score = i < int(scores.size()) ? scores[i] : 0;
  }
}

// Reads the scores back in table order so a whole table can be compared with one vector.
std::vector<int32_t> Scores() {
  std::vector<int32_t> s;
  for (const HighScoreType& e : gHighScores) s.push_back(e.score);
  return s;
}

TEST(HighScores, PlacingAScore) {
  const std::vector<int32_t> full = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
  struct Case {
    const char* what;
    int32_t score;
    bool resumed;
    int32_t loadedScore;
    int index;
    std::vector<int32_t> after;
  };
  // With a full table, a score must beat the tenth strictly to enter. A tie enters below the equal
  // entry, so 700 lands at index 4 under the existing 700 and 100 falls off. When resumed, a score
  // equal to loadedScore that is already listed gives -1, while 750 against a loaded 700 still
  // places at 3.
  const Case cases[] = {
      {"equal to the tenth: no entry", 100, false, 0, -1, full},
      {"one more than the tenth replaces it",
       101,
       false,
       0,
       9,
       {1000, 900, 800, 700, 600, 500, 400, 300, 200, 101}},
      {"equal to an entry goes below it",
       700,
       false,
       0,
       4,
       {1000, 900, 800, 700, 700, 600, 500, 400, 300, 200}},
      {"a new top score", 5000, false, 0, 0, {5000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
      {"resumed, nothing scored, already listed", 700, true, 700, -1, full},
      {"resumed and scored since", 750, true, 700, 3, {1000, 900, 800, 750, 700, 600, 500, 400, 300, 200}},
      {"resumed, not listed yet", 650, true, 650, 4, {1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}},
  };
  for (const Case& c : cases) {
    SetScores(full);
    EXPECT_EQ(PlaceNewHighScore(c.score, c.resumed, c.loadedScore), c.index) << c.what;
    EXPECT_EQ(Scores(), c.after) << c.what;
    // A placed entry starts with a blank name. The entry now below it is the one that held that
    // index before, known by its letter 'A' + index; index 9 has nothing below it.
    if (c.index >= 0) {
      EXPECT_STREQ(gHighScores[c.index].name, "                   ") << c.what;
      if (c.index < 9) {
        EXPECT_EQ(gHighScores[c.index + 1].name[0], char('A' + c.index)) << c.what;
      }
    }
  }

  // In a blank table every score is 0, so 1 beats the tenth and goes to the top, while 0 only ties
  // and is refused.
  SetScores({});
  EXPECT_EQ(PlaceNewHighScore(1, false, 0), 0) << "any score above 0 enters a blank table";
  EXPECT_EQ(PlaceNewHighScore(0, false, 0), -1);
}

// Keys as the screen sees them, one per frame: "<" Left, ">" Right, "B" Backspace, "D" Delete,
// anything else a typed character.
std::string Edit(const std::string& start, int cursor, const std::vector<std::string>& frames,
                 int* cursorAfter) {
  // The start text is copied over a blank name and must fit within it, since memcpy does not check
  // its length.
  char name[HIGH_SCORE_NAME_LENGTH + 1];
  std::memset(name, ' ', HIGH_SCORE_NAME_LENGTH);
  name[HIGH_SCORE_NAME_LENGTH] = 0;
  std::memcpy(name, start.data(), start.size());
  int16_t c = int16_t(cursor);
  for (const std::string& f : frames) {
    NameEditKey key = f == "<"   ? NameEditKey::Left
                      : f == ">" ? NameEditKey::Right
                      : f == "B" ? NameEditKey::Backspace
                      : f == "D" ? NameEditKey::Delete
                                 : NameEditKey::None;
    // Typed text goes in only on frames with no editing key, so each frame carries either one key
    // or one character.
    EditHighScoreName(name, &c, key, key == NameEditKey::None ? f.c_str() : "");
    // No edit may overwrite the terminator.
    EXPECT_EQ(name[HIGH_SCORE_NAME_LENGTH], 0);
  }
  *cursorAfter = c;
  return std::string(name, HIGH_SCORE_NAME_LENGTH);
}

std::vector<std::string> Chars(const std::string& s) {
  std::vector<std::string> v;
  for (char ch : s) v.push_back(std::string(1, ch));
  return v;
}

TEST(HighScores, EditingAName) {
  struct Case {
    const char* what;
    std::string start;
    int cursor;
    std::vector<std::string> frames;
    std::string name;
    int cursorAfter;
  };
  // Typing advances the cursor up to 19 and drops the rest, but the arrows move it only between 0
  // and 18. So in the third-last case "<" stays at 0, two ">" reach 2, and "x" lands there,
  // leaving the cursor at 3. Letters are upper-cased, and characters outside the set such as '#'
  // and '~' become '-'.
  const Case cases[] = {
      {"25 characters fill 19", "", 0, Chars("abcdefghijklmnopqrstuvwxy"), "ABCDEFGHIJKLMNOPQRS", 19},
      {"after moving back, typing replaces", "", 0,
       [] {
         auto f = Chars("abcdefghijklmnopqrstuvwxy");
         f.push_back("<");
         f.push_back("z");
         return f;
       }(),
       "ABCDEFGHIJKLMNOPQRZ", 19},
      {"backspace shifts the rest left", "ABCDE", 2, {"B"}, "ACDE               ", 1},
      {"backspace at 0 does nothing", "ABCDE", 0, {"B"}, "ABCDE              ", 0},
      {"delete shifts what follows", "ABCDE", 1, {"D"}, "ACDE               ", 1},
      {"delete on the last position blanks it", "ABCDEFGHIJKLMNOPQRS", 18, {"D"}, "ABCDEFGHIJKLMNOPQR ", 18},
      {"delete after the last position does nothing",
       "ABCDEFGHIJKLMNOPQRS",
       19,
       {"D"},
       "ABCDEFGHIJKLMNOPQRS",
       19},
      {"backspace from the end", "ABCDEFGHIJKLMNOPQRS", 19, {"B", "B"}, "ABCDEFGHIJKLMNOPQ  ", 17},
      {"left stops at 0, right at 18", "", 0, {"<", ">", ">", "x"}, "  X                ", 3},
      {"right stops at 18", "", 17, {">", ">", ">"}, "                   ", 18},
      {"characters outside the set", "", 0, {"a", "#", "1", "'", "~"}, "A-1'-              ", 5},
  };
  for (const Case& c : cases) {
    int after = -1;
    EXPECT_EQ(Edit(c.start, c.cursor, c.frames, &after), c.name) << c.what;
    EXPECT_EQ(after, c.cursorAfter) << c.what;
  }
}

TEST(HighScores, TypedTextBecomesOneNameCharacter) {
  struct Case {
    const char* utf8;
    char expected;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 'A'},
      {"Z", 'Z'},
      {"ab", 'A'},            // the frame's first character only
      {"\xC3\xA9", '-'},      // é: not in the name set, one replacement, not one per byte
      {"\xC3\x89", '-'},      // É
      {"\xE2\x82\xAC", '-'},  // €
      {"\xF0\x9F\x98\x80", '-'},
      {"\xC3", '-'},   // a cut sequence
      {"\x80x", '-'},  // a stray continuation byte
      {"?", '?'},
      {" ", ' '},
  };
  // The result is one name character, or 0 when the text gives none.
  for (const Case& c : cases) EXPECT_EQ(NameCharFromTypedText(c.utf8), c.expected) << c.utf8;
}

// Fields are built in declaration order, so dir must come first: the file layer and the prefs
// folder are rooted in it, and file is where the tests expect the saved table inside it.
class HighScoreFile : public ::testing::Test {
 protected:
  TempDir dir;
  FileLayerIn layer{dir.Path()};
  PrivatePrefsFolder prefs{dir / "config"};
  fs::path file = dir / "config/VarkoDustmere/HighScores";

  void SetUp() override { fs::create_directories(file.parent_path()); }

  // The 15-character magic and its zero make a 16-byte header ahead of the record.
  static std::vector<uint8_t> Container(const std::vector<uint8_t>& record) {
    const std::string magic = "NewVarkoScorV01";
    std::vector<uint8_t> bytes(magic.begin(), magic.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
  }
  static void ExpectBlank() {
    for (const HighScoreType& e : gHighScores) {
      EXPECT_STREQ(e.name, "                   ");
      EXPECT_EQ(e.score, 0);
    }
  }
};

TEST_F(HighScoreFile, RoundTripAndClear) {
  SetScores({300, 200, 100});
  ASSERT_EQ(SaveHighScores(), noErr);
  // The header's 16 bytes plus 240 for ten entries, 24 bytes each whatever the scores hold.
  EXPECT_EQ(fs::file_size(file), 16u + 240u);
  SetScores({});
  LoadHighScores();
  EXPECT_EQ(Scores(), (std::vector<int32_t>{300, 200, 100, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(gHighScores[1].name[0], 'B');

  // Clearing changes what a later load finds: the in-memory 5 set afterwards is replaced by a
  // blank table.
  ClearHighScores();
  SetScores({5});
  LoadHighScores();
  ExpectBlank();
}

TEST_F(HighScoreFile, NamesWithoutTheirZeroEndAtByte19) {
  std::vector<uint8_t> record(240, 'X');  // no zero anywhere: every name runs into its score
  WriteFile(file, Container(record));
  // 'X' is 0x58, so four of them read as a score of 0x58585858, while each name is cut to 19
  // characters though no zero ends it.
  LoadHighScores();
  for (const HighScoreType& e : gHighScores) {
    EXPECT_EQ(std::strlen(e.name), 19u);
    EXPECT_EQ(e.score, 0x58585858);
  }
}

TEST_F(HighScoreFile, ADamagedFileGivesABlankTableAndIsKept) {
  const std::vector<uint8_t> good = Container(std::vector<uint8_t>(240, 0));
  std::vector<uint8_t> badMagic = good;
  badMagic[0] = 'O';
  // There are four damaged forms: one byte short, empty, first magic byte changed, and one byte
  // too long. Each must load as a blank table.
  const std::vector<std::vector<uint8_t>> bad = {
      std::vector<uint8_t>(good.begin(), good.end() - 1),  // truncated
      {},                                                  // empty
      badMagic,
      [&] {
        auto longer = good;
        longer.push_back(0);
        return longer;
      }(),
  };
  for (const std::vector<uint8_t>& bytes : bad) {
    WriteFile(file, bytes);
    // A non-blank table before each load shows that the load replaces it rather than leaving the
    // old scores.
    SetScores({999});
    LoadHighScores();
    ExpectBlank();
    EXPECT_EQ(ReadFile(file), bytes) << "loading leaves the file alone";
  }
}

}  // namespace
