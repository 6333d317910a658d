// The songwriting kit: note names, chords, the phrase notation, and the seamless fold of a looping
// score.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/Sequencer.h"

using namespace gen::synth;

TEST(Sequencer, ReadsNoteNamesAndChords) {
  const std::pair<const char*, int> notes[] = {{"C4", 60},  {"A4", 69},  {"F#3", 54}, {"Bb2", 46},
                                               {"B#3", 60}, {"Cb4", 59}, {"E1", 28},  {"C-1", 0}};
  for (const auto& [name, number] : notes) EXPECT_EQ(NoteNumber(name), number) << name;
  for (const char* bad : {"H4", "C", "c4", "E4x", ""})
    EXPECT_THROW(NoteNumber(bad), std::invalid_argument) << bad;
  EXPECT_FLOAT_EQ(NoteFrequency(69), 440.0f);

  EXPECT_EQ(ChordNotes("D7", 3), (std::vector<int>{50, 54, 57, 60}));
  EXPECT_EQ(ChordNotes("Cmaj7", 4), (std::vector<int>{60, 64, 67, 71}));
  EXPECT_EQ(ChordVoicing("Am", NoteNumber("E3"), 4), (std::vector<int>{52, 57, 60, 64}));
  EXPECT_EQ(ChordVoicing("F#m", NoteNumber("C4"), 3), (std::vector<int>{61, 66, 69}));
  EXPECT_EQ(ChordRoot("Bb", NoteNumber("E1")), NoteNumber("Bb1"));
  EXPECT_THROW(ChordNotes("Cxyz", 4), std::invalid_argument);
}

TEST(Sequencer, WritesPhrases) {
  Track track;
  double end = Phrase(track, 4, "E4:1 | r:0.5 C4+G4:1/3> A4:1. B4:2_", 0.5f);
  EXPECT_DOUBLE_EQ(end, 4 + 1 + 0.5 + 1.0 / 3 + 1 + 2);
  ASSERT_EQ(track.notes.size(), 5u);
  EXPECT_EQ(track.notes[0].noteNumber, 64);
  EXPECT_DOUBLE_EQ(track.notes[1].beat, 5.5);  // the rest moved it on
  EXPECT_EQ(track.notes[2].noteNumber, 67);    // the chord's two notes share the onset
  EXPECT_DOUBLE_EQ(track.notes[2].beat, 5.5);
  EXPECT_GT(track.notes[1].velocity, 0.5f);     // accent
  EXPECT_DOUBLE_EQ(track.notes[3].beats, 0.5);  // staccato
  EXPECT_GT(track.notes[4].beats, 2.0);         // legato
  for (const char* bad : {"E4", "E4:0", "E4:x", "Q4:1"})
    EXPECT_THROW(Phrase(track, 0, bad), std::invalid_argument) << bad;
}

// A looping score is one cycle of the song played round and round: what rings past the end is
// added onto the start, sample for sample.
TEST(Sequencer, LoopingScoreFoldsItsTailOntoItsStart) {
  const int rate = 8000;
  Voice sine = [](const NoteEvent& note, int r, Random&) {
    Signal x = Oscillator(Wave::kSine, note.frequency, note.seconds, r);
    Fade(x, 0.01f, 0.01f, r);
    return x;
  };
  auto score = [&](bool loops) {
    Score s;
    s.beatsPerMinute = 60;
    s.lengthBeats = 4;
    s.loops = loops;
    s.tailSeconds = 3;
    s.roomLevel = 0;
    Track& t = s.AddTrack("sine", sine, 1.0f, 0.0f, 0.0f);
    t.Add(0, 1, NoteNumber("A4"));
    t.Add(3, 2.5, NoteNumber("E5"));  // rings 1.5 s past the end
    return s;
  };
  Stereo once = Render(score(false), rate, 7);
  Stereo looped = Render(score(true), rate, 7);
  const size_t length = 4 * rate;
  ASSERT_EQ(looped.Frames(), length);
  ASSERT_EQ(once.Frames(), length + 3 * rate);
  double worst = 0;
  // (The play-once render fades in over its first 2 ms; the loop has no fade.)
  for (size_t n = rate / 500; n < length; n++) {
    float expected = once.left[n] + (n + length < once.Frames() ? once.left[n + length] : 0.0f);
    worst = std::max(worst, double(std::fabs(looped.left[n] - expected)));
  }
  EXPECT_LT(worst, 1e-6);
  EXPECT_GT(std::fabs(looped.left[rate / 2 + 37]), 0.01f) << "the held note sounds over the start";
}
