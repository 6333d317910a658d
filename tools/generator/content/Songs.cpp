// The five songs, composed here and encoded as MP3 into the audio folder.
//
// Each song is a score: a key, a chord progression bar by bar, a melody in phrases, and a band of
// guitar, bass, whistle, trumpet, harmonica, strings and hand percussion. The looping songs end on
// a turnaround that leads back into their opening bars; the renderer folds what still rings at the
// end onto the start, so the file repeats without a seam. The duel song plays once: a slow build
// from a lone chime to the whole band, ending on a struck chord that dies away.
//
// Levels: every song is levelled to the same loudness (content/SoundLevels.h), its peaks well under
// full scale; the game's per-song factors balance them, and the sound bank is levelled against them.
#include <cmath>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

#include "content/Content.h"
#include "content/SoundLevels.h"
#include "content/SoundNames.h"
#include "formats/Mp3.h"
#include "kits/Instruments.h"
#include "kits/Loudness.h"
#include "kits/Sequencer.h"

namespace gen {

using namespace synth;

namespace {

constexpr int kSongRate = 44100;

// ---- Reading chord charts ----

// "Am | F | G | E" → one chord per bar.
std::vector<std::string> Chart(std::string_view text) {
  std::vector<std::string> bars;
  std::string current;
  for (char c : std::string(text) + "|") {
    if (c == '|') {
      if (!current.empty()) bars.push_back(current);
      current.clear();
    } else if (c != ' ') {
      current += c;
    }
  }
  return bars;
}

// ---- Accompaniment patterns, one bar at a time ----

// The bass's root in the low octave (E1 .. D#2) and the fifth below or above it.
int BassRoot(const std::string& chord) { return ChordRoot(chord, NoteNumber("E1")); }
int BassFifth(const std::string& chord) {
  int root = BassRoot(chord);
  return root + 7 <= NoteNumber("G2") ? root + 7 : root - 5;
}

// Fingerpicking in eighths: the bass string, then up and down the chord, letting notes ring.
void FingerPick(Track& guitar, const Score& score, double bar, const std::string& chord, float velocity) {
  double beat = score.Bar(bar);
  int bass = BassRoot(chord) + 12;
  std::vector<int> upper = ChordVoicing(chord, NoteNumber("G3"), 4);
  static constexpr int kFour[8] = {-1, 0, 1, 2, 3, 2, 1, 0};  // -1 is the bass string
  static constexpr int kThree[6] = {-1, 0, 1, 2, 1, 0};
  int steps = score.beatsPerBar * 2;
  for (int i = 0; i < steps; i++) {
    int which = score.beatsPerBar == 3 ? kThree[i] : kFour[i];
    int note = which < 0 ? bass : upper[size_t(which)];
    float v = velocity * (i == 0 ? 1.0f : (i % 2 ? 0.7f : 0.8f));
    guitar.Add(beat + 0.5 * i, which < 0 ? score.beatsPerBar : 1.5, note, v);
  }
}

// The cowboy two-step: bass on the strong beats (root, then fifth), a short strum on the others.
// In 3/4: bass on one, strums on two and three.
void BoomChick(Track& bass, Track& guitar, const Score& score, double bar, const std::string& chord,
               float velocity) {
  double beat = score.Bar(bar);
  std::vector<int> strum = ChordVoicing(chord, NoteNumber("E3"), 4);
  if (score.beatsPerBar == 3) {
    bass.Add(beat, 0.9, BassRoot(chord), velocity);
    guitar.Strum(beat + 1, 0.5, strum, velocity * 0.7f, 0.015);
    guitar.Strum(beat + 2, 0.5, strum, velocity * 0.6f, 0.015, true);
    return;
  }
  bass.Add(beat, 0.9, BassRoot(chord), velocity);
  bass.Add(beat + 2, 0.9, BassFifth(chord), velocity * 0.9f);
  guitar.Strum(beat + 1, 0.45, strum, velocity * 0.7f, 0.012);
  guitar.Strum(beat + 3, 0.45, strum, velocity * 0.7f, 0.012);
}

// Walking quarter notes for a driving tune: root, fifth, octave, fifth.
void DrivingBass(Track& bass, const Score& score, double bar, const std::string& chord, float velocity) {
  double beat = score.Bar(bar);
  int root = BassRoot(chord);
  int fifth = root + 7;
  const int line[4] = {root, fifth, root + 12, fifth};
  for (int i = 0; i < 4; i++) bass.Add(beat + i, 0.8, line[i], velocity * (i == 0 ? 1.0f : 0.85f));
}

// A held chord for the strings, voiced in the middle.
void Pad(Track& strings, const Score& score, double bar, double bars, const std::string& chord,
         float velocity) {
  for (int note : ChordVoicing(chord, NoteNumber("E3"), 4))
    strings.Add(score.Bar(bar), bars * score.beatsPerBar - 0.1, note, velocity);
}

// Rolling banjo: eighth notes over the chord, three-against-four, so the pattern tumbles.
void BanjoRoll(Track& banjo, const Score& score, double bar, const std::string& chord, float velocity) {
  std::vector<int> notes = ChordVoicing(chord, NoteNumber("D4"), 3);
  static constexpr int kRoll[8] = {0, 1, 2, 0, 1, 2, 0, 2};
  for (int i = 0; i < 8; i++)
    banjo.Add(score.Bar(bar) + 0.5 * i, 0.45, notes[size_t(kRoll[i])],
              velocity * (i % 3 == 0 ? 1.0f : 0.75f));
}

// Hooves: "da-da-DUM" on every beat, the blocks tuned to the key (tonic above, fifth below) so the
// clops do not pull against the harmony.
void Gallop(Track& hooves, const Score& score, double bar, float velocity, std::string_view high,
            std::string_view low) {
  for (int b = 0; b < score.beatsPerBar; b++) {
    double beat = score.Bar(bar) + b;
    hooves.Add(beat, 0.1, NoteNumber(high), velocity * 0.6f);
    hooves.Add(beat + 0.25, 0.1, NoteNumber(high), velocity * 0.65f);
    hooves.Add(beat + 0.5, 0.1, NoteNumber(low), velocity);
  }
}

// Kick on one and three, brush on two and four.
void Backbeat(Track& kick, Track& brush, const Score& score, double bar, float velocity) {
  double beat = score.Bar(bar);
  kick.Add(beat, 0.3, NoteNumber("A1"), velocity);
  kick.Add(beat + 2, 0.3, NoteNumber("A1"), velocity * 0.85f);
  brush.Add(beat + 1, 0.2, NoteNumber("C4"), velocity * 0.8f);
  brush.Add(beat + 3, 0.2, NoteNumber("C4"), velocity * 0.8f);
}

void ShakerEighths(Track& shaker, const Score& score, double bar, float velocity) {
  for (int i = 0; i < score.beatsPerBar * 2; i++)
    shaker.Add(score.Bar(bar) + 0.5 * i, 0.1, NoteNumber("C4"), velocity * (i % 2 ? 1.0f : 0.6f));
}

// Adds a chart bar by bar from bar `first` with the given pattern.
template <typename Pattern>
void EachBar(const std::vector<std::string>& chart, double first, Pattern&& pattern) {
  for (size_t i = 0; i < chart.size(); i++) pattern(first + double(i), chart[i]);
}

// ---- Theme: "Dustmere" — A minor, 96 bpm, 4/4, 36 bars (90 s), loops ----
//
// Intro (4): fingerpicked guitar, the bass joining. A (8): the whistled tune, question and answer,
// over two-step guitar and bass. A' (8): the tune again, strings under it, ending home. B (8): the
// trumpet takes a brighter tune in C major with hooves and drums. A'' (8): whistle and trumpet
// together; the last bar turns round on E to lead back into the intro.
Score Theme() {
  Score s;
  s.beatsPerMinute = 96;
  s.beatsPerBar = 4;
  s.lengthBeats = s.Bar(36);
  s.room = {0.75f, 0.45f, 1.0f};
  s.roomLevel = 0.9f;

  Track& guitar = s.AddTrack("guitar", Guitar(0.55f, 2.8f), 0.55f, -0.25f, 0.2f);
  Track& bass = s.AddTrack("bass", UprightBass(), 0.8f, 0.0f, 0.08f);
  Track& whistle = s.AddTrack("whistle", Whistle(), 0.42f, 0.1f, 0.35f);
  Track& trumpet = s.AddTrack("trumpet", Trumpet(), 0.3f, 0.2f, 0.35f);
  Track& strings = s.AddTrack("strings", Strings(), 0.2f, -0.1f, 0.4f);
  Track& hooves = s.AddTrack("hooves", ClipClop(), 0.12f, 0.35f, 0.1f);
  Track& kick = s.AddTrack("kick", Kick(), 0.3f, 0.0f, 0.05f);
  Track& brush = s.AddTrack("brush", Brush(), 0.22f, -0.3f, 0.1f);
  guitar.timingJitter = 0.008f;
  guitar.velocityJitter = 0.08f;
  hooves.timingJitter = 0.006f;

  const auto intro = Chart("Am | F | G | E");
  const auto verse = Chart("Am | Am | C | G | F | C | E | E");
  const auto verseHome = Chart("Am | Am | C | G | F | G | Am | Am");
  const auto bridge = Chart("C | G | F | C | Dm | Am | E | E");
  const auto verseTurn = Chart("Am | Am | C | G | F | G | Am | E");

  // Intro.
  EachBar(intro, 0, [&](double bar, const std::string& chord) {
    FingerPick(guitar, s, bar, chord, 0.75f);
    if (bar >= 2) bass.Add(s.Bar(bar), 3.5, BassRoot(chord), 0.7f);
  });
  // A, A': the two-step.
  EachBar(verse, 4,
          [&](double bar, const std::string& chord) { BoomChick(bass, guitar, s, bar, chord, 0.75f); });
  EachBar(verseHome, 12, [&](double bar, const std::string& chord) {
    BoomChick(bass, guitar, s, bar, chord, 0.75f);
    Pad(strings, s, bar, 1, chord, 0.5f);
  });
  // B: brighter, with the herd and the drums.
  EachBar(bridge, 20, [&](double bar, const std::string& chord) {
    BoomChick(bass, guitar, s, bar, chord, 0.85f);
    Gallop(hooves, s, bar, 0.7f, "A4", "E4");
    Backbeat(kick, brush, s, bar, 0.6f);
    Pad(strings, s, bar, 1, chord, 0.45f);
  });
  // A'': everybody.
  EachBar(verseTurn, 28, [&](double bar, const std::string& chord) {
    BoomChick(bass, guitar, s, bar, chord, 0.85f);
    Pad(strings, s, bar, 1, chord, 0.55f);
    Gallop(hooves, s, bar, 0.5f, "A4", "E4");
    Backbeat(kick, brush, s, bar, 0.5f);
  });

  // The tune: a rising question, a falling answer that stops on E.
  const char* question =
      "r:0.5 E5:0.5 A5:1.5 B5:0.5 C6:1 | B5:0.5 A5:0.5 E5:3 | "
      "r:0.5 E5:0.5 G5:1.5 A5:0.5 C6:1 | D6:1.5 C6:0.5 B5:2 |";
  const char* answerOpen =
      "r:0.5 C6:0.5 A5:1.5 F5:0.5 A5:1 | G5:1.5 E5:0.5 C5:2 | r:0.5 B4:0.5 E5:1 G#5:1 B5:1 | A5:1 G#5:1 E5:2";
  const char* answerHome =
      "r:0.5 C6:0.5 A5:1.5 F5:0.5 C6:1 | B5:1.5 D6:0.5 G5:2 | A5:1.5 B5:0.5 C6:0.5 B5:0.5 E5:1 | A5:4";
  const char* answerTurn =
      "r:0.5 C6:0.5 A5:1.5 F5:0.5 C6:1 | B5:1.5 D6:0.5 G5:2 | A5:1.5 B5:0.5 C6:0.5 B5:0.5 E5:1 | G#5:2 E5:1 "
      "B4:1";
  double at = Phrase(whistle, s.Bar(4), question, 0.8f);
  Phrase(whistle, at, answerOpen, 0.8f);
  at = Phrase(whistle, s.Bar(12), question, 0.8f);
  Phrase(whistle, at, answerHome, 0.8f);
  Phrase(trumpet, s.Bar(20),
         "G4:0.5 C5:0.5 E5:1.5 D5:0.5 C5:1 | D5:1.5 B4:0.5 G4:2 | A4:0.5 C5:0.5 F5:1.5 E5:0.5 D5:1 | "
         "E5:1.5 C5:0.5 G4:2 | F5:1 E5:0.5 D5:0.5 A4:1 D5:1 | C5:1 B4:0.5 A4:0.5 E4:2 | "
         "G#4:1 B4:1 E5:1 G#5:1 | B5:1.5 A5:0.5 G#5:1 E5:1",
         0.75f);
  at = Phrase(whistle, s.Bar(28), question, 0.85f);
  Phrase(whistle, at, answerTurn, 0.85f);
  // The trumpet doubles the last verse an octave down.
  at = Phrase(trumpet, s.Bar(28),
              "r:0.5 E4:0.5 A4:1.5 B4:0.5 C5:1 | B4:0.5 A4:0.5 E4:3 | "
              "r:0.5 E4:0.5 G4:1.5 A4:0.5 C5:1 | D5:1.5 C5:0.5 B4:2 |",
              0.6f);
  Phrase(trumpet, at,
         "r:0.5 C5:0.5 A4:1.5 F4:0.5 C5:1 | B4:1.5 D5:0.5 G4:2 | A4:1.5 B4:0.5 C5:0.5 B4:0.5 E4:1 | G#4:2 "
         "E4:1 B3:1",
         0.6f);
  return s;
}

// ---- Duel: "High Noon Clock" — D minor, 66 bpm, 4/4, 22 bars (80 s) and a 5 s ring-out, once ----
//
// Stillness (4): a low string drone and a pocket-watch chime picking out the motif. Eyes meet (4):
// a heartbeat and low guitar notes, the whistle's lonely answer. Tension (6): trembling strings
// through Dm Bb Gm A, the trumpet states the motif, timpani on the downbeats. Build (6): chords
// climbing chromatically over a held D, the clock ticking faster, a timpani roll swelling. Standoff
// (2): a held A7 at full strength, then one struck D minor chord left to die away.
Score Duel() {
  Score s;
  s.beatsPerMinute = 66;
  s.beatsPerBar = 4;
  s.lengthBeats = s.Bar(22) + 0.25;
  s.loops = false;
  s.tailSeconds = 5.0f;
  s.room = {0.85f, 0.4f, 1.0f};

  Track& drone = s.AddTrack("drone", Strings(), 0.3f, 0.0f, 0.3f);
  Track& chime = s.AddTrack("chime", Chime(1.8f), 0.3f, 0.3f, 0.45f);
  Track& heart = s.AddTrack("heart", Kick(), 0.3f, 0.0f, 0.05f);
  Track& guitar = s.AddTrack("guitar", Guitar(0.4f, 3.5f), 0.5f, -0.3f, 0.3f);
  Track& whistle = s.AddTrack("whistle", Whistle(0.009f), 0.35f, 0.15f, 0.45f);
  Track& tremolo = s.AddTrack("tremolo", Strings(true), 0.22f, -0.15f, 0.35f);
  Track& trumpet = s.AddTrack("trumpet", Trumpet(), 0.26f, 0.2f, 0.45f);
  Track& timpani = s.AddTrack("timpani", Timpani(), 0.3f, 0.0f, 0.2f);
  Track& bass = s.AddTrack("bass", UprightBass(), 0.6f, 0.0f, 0.1f);

  // Stillness: the drone throughout the first half, the chime's motif twice.
  drone.Add(0, s.Bar(8) - 0.5, NoteNumber("D2"), 0.5f);
  drone.Add(0, s.Bar(8) - 0.5, NoteNumber("A2"), 0.4f);
  const char* motif = "D5:0.5 F5:0.5 A5:1 G5:0.5 F5:0.5 E5:1 | C#5:0.5 E5:0.5 A4:1 r:2";
  Phrase(chime, s.Bar(0), motif, 0.7f);
  Phrase(chime, s.Bar(2), motif, 0.6f);

  // Eyes meet: the heartbeat and the guitar's low steps; the whistle answers.
  for (int beat = int(s.Bar(4)); beat < int(s.Bar(14)); beat++) {
    float v = 0.5f + 0.3f * float(beat - s.Bar(4)) / float(s.Bar(10));
    heart.Add(beat, 0.2, NoteNumber("D2"), v);
    heart.Add(beat + 0.28, 0.2, NoteNumber("D2"), v * 0.6f);
  }
  Phrase(guitar, s.Bar(4), "D2:2 r:2 | C2:2 r:2 | Bb1:2 r:2 | A1:4", 0.8f);
  Phrase(whistle, s.Bar(5), "A5:2 D6:1.5 C#6:0.5 | A5:3 r:1 | F5:1 G5:1 A5:1 E5:1 | D5:3", 0.7f);
  Phrase(chime, s.Bar(6), motif, 0.45f);

  // Tension: trembling strings, the motif on the trumpet, timpani on the downbeats.
  const auto tension = Chart("Dm | Bb | Gm | A | Dm | Bb");
  EachBar(tension, 8, [&](double bar, const std::string& chord) {
    float rise = float(bar - 8) / 6.0f;
    Pad(tremolo, s, bar, 1, chord, 0.5f + 0.3f * rise);
    bass.Add(s.Bar(bar), 3.5, BassRoot(chord), 0.7f);
    timpani.Add(s.Bar(bar), 1.0, BassRoot(chord) + 12, 0.6f + 0.3f * rise);
  });
  Phrase(trumpet, s.Bar(8),
         "D5:1 F5:1 A5:2 | G5:1 F5:1 D5:2 | Bb4:1 D5:1 G5:1.5 F5:0.5 | E5:2 C#5:2 | "
         "D5:1 F5:1 A5:2 | Bb5:1.5 A5:0.5 F5:2",
         0.65f);
  Phrase(guitar, s.Bar(8), "D3+A3+D4+F4:4 | Bb2+F3+Bb3+D4:4 | G2+D3+G3+Bb3:4 | A2+E3+A3+C#4:4", 0.55f);

  // Build: rising chords over a held D, the clock ticking, the timpani rolling.
  const auto build = Chart("Dm | Eb | Em | F | F#m | Gm");
  drone.Add(s.Bar(14), s.Bar(6), NoteNumber("D2"), 0.7f);
  EachBar(build, 14, [&](double bar, const std::string& chord) {
    float rise = float(bar - 14) / 6.0f;
    Pad(tremolo, s, bar, 1, chord, 0.7f + 0.3f * rise);
    double beat = s.Bar(bar);
    // The ticking doubles its pace halfway up.
    double tick = bar < 17 ? 1.0 : 0.5;
    for (double b = 0; b < 4; b += tick) chime.Add(beat + b, 0.1, NoteNumber("A6"), 0.35f + 0.25f * rise);
    timpani.Add(beat, 1.0, NoteNumber("D3"), 0.7f);
    for (int i = 0; i < 16; i++)
      timpani.Add(beat + 0.25 * i, 0.25, NoteNumber("A2"), 0.2f + 0.6f * rise * float(i) / 16.0f + 0.1f);
  });
  Phrase(trumpet, s.Bar(14), "A5:4 | Bb5:4 | B5:4 | C6:4 | C#6:4 | D6:4", 0.7f);
  Phrase(whistle, s.Bar(16), "A5:4 | A5:4 | Bb5:2 A5:2 | Bb5:2 C6:2", 0.6f);

  // Standoff: everything on A7 for two bars, then the last chord.
  double standoff = s.Bar(20);
  Pad(tremolo, s, 20, 2, "A7", 1.0f);
  for (int i = 0; i < 32; i++)
    timpani.Add(standoff + 0.25 * i, 0.25, NoteNumber("A2"), 0.4f + 0.6f * float(i) / 32.0f);
  trumpet.Add(standoff, 7.5, NoteNumber("E5"), 0.9f);
  trumpet.Add(standoff, 7.5, NoteNumber("C#5"), 0.75f);
  bass.Add(standoff, 7.5, NoteNumber("A1"), 0.9f);
  double last = s.Bar(22);
  guitar.Strum(last, 5.0, ChordVoicing("Dm", NoteNumber("D2"), 6), 1.0f, 0.04);
  timpani.Add(last, 5.0, NoteNumber("D2"), 1.0f);
  bass.Add(last, 4.0, NoteNumber("D1"), 1.0f);
  chime.Add(last, 4.0, NoteNumber("D6"), 0.8f);
  return s;
}

// ---- Stampede: "Thunder on the Flats" — E minor, 152 bpm, 4/4, 40 bars (63 s), loops ----
//
// Intro (4): hooves and driving bass alone. A (8): banjo roll and the trumpet's call over
// Em Em D D C C B7 B7. A (8): the same with the whistle an octave up. B (8): strings and trumpet in
// G major. A (8): everyone. Break (4): drums and bass on Em, leading back into the intro.
Score Stampede() {
  Score s;
  s.beatsPerMinute = 152;
  s.beatsPerBar = 4;
  s.lengthBeats = s.Bar(40);
  s.room = {0.55f, 0.5f, 1.0f};
  s.roomLevel = 0.8f;

  Track& hooves = s.AddTrack("hooves", ClipClop(), 0.14f, -0.3f, 0.08f);
  Track& kick = s.AddTrack("kick", Kick(), 0.35f, 0.0f, 0.05f);
  Track& brush = s.AddTrack("brush", Brush(), 0.25f, 0.2f, 0.1f);
  Track& shaker = s.AddTrack("shaker", Shaker(), 0.05f, 0.45f, 0.05f);
  Track& bass = s.AddTrack("bass", UprightBass(), 0.75f, 0.0f, 0.05f);
  Track& banjo = s.AddTrack("banjo", Banjo(), 0.35f, 0.35f, 0.15f);
  Track& trumpet = s.AddTrack("trumpet", Trumpet(), 0.25f, -0.1f, 0.3f);
  Track& whistle = s.AddTrack("whistle", Whistle(), 0.32f, 0.15f, 0.3f);
  Track& strings = s.AddTrack("strings", Strings(), 0.2f, -0.2f, 0.3f);
  hooves.timingJitter = 0.005f;
  banjo.velocityJitter = 0.08f;

  const auto verse = Chart("Em | Em | D | D | C | C | B7 | B7");
  const auto bridge = Chart("G | D | C | G | Am | Em | B7 | B7");
  const char* call =
      "E5:1 E5:0.5 D5:0.5 E5:1 G5:1 | B5:2 A5:1 G5:1 | F#5:1 F#5:0.5 E5:0.5 F#5:1 A5:1 | D5:3 r:1 | "
      "E5:1 E5:0.5 D5:0.5 E5:1 G5:1 | C6:2 B5:1 A5:1 | B5:1 A5:0.5 G5:0.5 F#5:1 D#5:1 | B4:3 r:1";
  const char* callHigh =
      "E6:1 E6:0.5 D6:0.5 E6:1 G6:1 | B6:2 A6:1 G6:1 | F#6:1 F#6:0.5 E6:0.5 F#6:1 A6:1 | D6:3 r:1 | "
      "E6:1 E6:0.5 D6:0.5 E6:1 G6:1 | C7:2 B6:1 A6:1 | B6:1 A6:0.5 G6:0.5 F#6:1 D#6:1 | B5:3 r:1";
  const char* bridgeTune =
      "D5:1.5 G5:0.5 B5:2 | A5:1.5 F#5:0.5 D5:2 | E5:1.5 G5:0.5 C6:2 | B5:1 A5:1 G5:2 | "
      "A5:1 C6:1 E6:1 C6:1 | B5:1 G5:1 E5:2 | F#5:1 A5:1 D#5:1 F#5:1 | B5:4";

  auto rhythm = [&](double bar, float v) {
    Gallop(hooves, s, bar, v, "E5", "B4");
    Backbeat(kick, brush, s, bar, v);
    ShakerEighths(shaker, s, bar, v);
  };
  for (int bar = 0; bar < 4; bar++) {
    Gallop(hooves, s, bar, 0.6f + 0.1f * float(bar), "E5", "B4");
    DrivingBass(bass, s, bar, "Em", 0.75f);
    if (bar >= 2) kick.Add(s.Bar(bar), 0.3, NoteNumber("A1"), 0.6f);
  }
  EachBar(verse, 4, [&](double bar, const std::string& chord) {
    rhythm(bar, 0.75f);
    DrivingBass(bass, s, bar, chord, 0.8f);
    BanjoRoll(banjo, s, bar, chord, 0.7f);
  });
  Phrase(trumpet, s.Bar(4), call, 0.75f);
  EachBar(verse, 12, [&](double bar, const std::string& chord) {
    rhythm(bar, 0.8f);
    DrivingBass(bass, s, bar, chord, 0.8f);
    BanjoRoll(banjo, s, bar, chord, 0.75f);
  });
  Phrase(trumpet, s.Bar(12), call, 0.7f);
  Phrase(whistle, s.Bar(12), callHigh, 0.55f);
  EachBar(bridge, 20, [&](double bar, const std::string& chord) {
    rhythm(bar, 0.75f);
    DrivingBass(bass, s, bar, chord, 0.8f);
    Pad(strings, s, bar, 1, chord, 0.6f);
    BanjoRoll(banjo, s, bar, chord, 0.55f);
  });
  Phrase(trumpet, s.Bar(20), bridgeTune, 0.8f);
  EachBar(verse, 28, [&](double bar, const std::string& chord) {
    rhythm(bar, 0.85f);
    DrivingBass(bass, s, bar, chord, 0.85f);
    BanjoRoll(banjo, s, bar, chord, 0.8f);
    Pad(strings, s, bar, 1, chord, 0.5f);
  });
  Phrase(trumpet, s.Bar(28), call, 0.85f);
  Phrase(whistle, s.Bar(28), callHigh, 0.6f);
  // Break: drums and bass; a timpani-like kick fill in the last bar.
  for (int bar = 36; bar < 40; bar++) {
    rhythm(bar, 0.7f);
    DrivingBass(bass, s, bar, bar < 38 ? "Em" : "B7", 0.8f);
  }
  for (int i = 0; i < 4; i++)
    kick.Add(s.Bar(39) + 2 + 0.5 * i, 0.3, NoteNumber("C2"), 0.5f + 0.1f * float(i));
  return s;
}

// ---- Shootout: "Lead in the Street" — D minor, 126 bpm, 4/4, 32 bars (61 s), loops ----
//
// Intro (4): a low staccato guitar riff with the kick. A (8): the trumpet's tune over the riff,
// Dm Dm Gm Dm Bb A Dm Dm. A (8): strings and a whistled counter-line join. B (8): the band strums
// Bb C Dm Dm Bb C A A under long trumpet notes. Bridge (4): the riff alone with a drum fill, back
// to the intro.
Score Shootout() {
  Score s;
  s.beatsPerMinute = 126;
  s.beatsPerBar = 4;
  s.lengthBeats = s.Bar(32);
  s.room = {0.6f, 0.5f, 1.0f};
  s.roomLevel = 0.8f;

  Track& riff = s.AddTrack("riff", Guitar(0.45f, 0.8f), 0.6f, -0.3f, 0.1f);
  Track& strum = s.AddTrack("strum", Guitar(0.6f, 2.0f), 0.4f, 0.3f, 0.2f);
  Track& bass = s.AddTrack("bass", UprightBass(), 0.7f, 0.0f, 0.05f);
  Track& kick = s.AddTrack("kick", Kick(), 0.35f, 0.0f, 0.05f);
  Track& brush = s.AddTrack("brush", Brush(), 0.25f, 0.15f, 0.1f);
  Track& shaker = s.AddTrack("shaker", Shaker(), 0.04f, -0.45f, 0.05f);
  Track& trumpet = s.AddTrack("trumpet", Trumpet(), 0.27f, 0.1f, 0.3f);
  Track& whistle = s.AddTrack("whistle", Whistle(), 0.3f, -0.15f, 0.35f);
  Track& strings = s.AddTrack("strings", Strings(), 0.2f, 0.0f, 0.3f);
  Track& timpani = s.AddTrack("timpani", Timpani(), 0.3f, 0.0f, 0.15f);
  riff.velocityJitter = 0.06f;

  // The riff in eighths, as steps above the chord's root: a chromatic climb to the fifth.
  auto playRiff = [&](double bar, const std::string& chord, float v) {
    static constexpr int kSteps[8] = {0, 0, 3, 0, 5, 0, 6, 7};
    int root = BassRoot(chord) + 12;
    for (int i = 0; i < 8; i++)
      riff.Add(s.Bar(bar) + 0.5 * i, 0.3, root + kSteps[i], v * (i % 2 ? 0.8f : 1.0f));
  };
  auto drums = [&](double bar, float v) {
    Backbeat(kick, brush, s, bar, v);
    ShakerEighths(shaker, s, bar, v);
  };

  const auto verse = Chart("Dm | Dm | Gm | Dm | Bb | A | Dm | Dm");
  const auto bridge = Chart("Bb | C | Dm | Dm | Bb | C | A | A");
  const char* tune =
      "A4:1.5 D5:0.5 F5:1 E5:1 | D5:1 A4:1 r:2 | Bb4:1.5 D5:0.5 G5:1 F5:1 | E5:1 D5:1 A4:2 | "
      "F5:1.5 E5:0.5 D5:1 F5:1 | E5:1.5 C#5:0.5 A4:2 | D5:0.5 E5:0.5 F5:0.5 G5:0.5 A5:1 F5:1 | D5:2 r:2";

  for (int bar = 0; bar < 4; bar++) {
    playRiff(bar, "Dm", 0.7f + 0.05f * float(bar));
    kick.Add(s.Bar(bar), 0.3, NoteNumber("A1"), 0.7f);
    kick.Add(s.Bar(bar) + 2, 0.3, NoteNumber("A1"), 0.6f);
  }
  timpani.Add(s.Bar(4), 1.0, NoteNumber("D3"), 0.8f);
  EachBar(verse, 4, [&](double bar, const std::string& chord) {
    playRiff(bar, chord, 0.75f);
    bass.Add(s.Bar(bar), 1.8, BassRoot(chord), 0.8f);
    bass.Add(s.Bar(bar) + 2, 1.8, BassFifth(chord), 0.7f);
    drums(bar, 0.75f);
  });
  Phrase(trumpet, s.Bar(4), tune, 0.75f);
  EachBar(verse, 12, [&](double bar, const std::string& chord) {
    playRiff(bar, chord, 0.75f);
    bass.Add(s.Bar(bar), 1.8, BassRoot(chord), 0.8f);
    bass.Add(s.Bar(bar) + 2, 1.8, BassFifth(chord), 0.7f);
    drums(bar, 0.8f);
    Pad(strings, s, bar, 1, chord, 0.5f);
  });
  Phrase(trumpet, s.Bar(12), tune, 0.8f);
  Phrase(whistle, s.Bar(12), "r:2 A5:2 | F5:4 | r:2 D6:2 | A5:4 | r:2 F5:2 | E5:2 C#6:2 | D6:2 C6:2 | A5:4",
         0.55f);
  timpani.Add(s.Bar(20), 1.0, NoteNumber("Bb2"), 0.8f);
  EachBar(bridge, 20, [&](double bar, const std::string& chord) {
    std::vector<int> voicing = ChordVoicing(chord, NoteNumber("D3"), 5);
    double beat = s.Bar(bar);
    // Push strums: down on one, up on the and of two, down on four.
    strum.Strum(beat, 1.4, voicing, 0.8f, 0.015);
    strum.Strum(beat + 1.5, 1.4, voicing, 0.6f, 0.012, true);
    strum.Strum(beat + 3, 0.9, voicing, 0.7f, 0.015);
    bass.Add(beat, 1.4, BassRoot(chord), 0.85f);
    bass.Add(beat + 1.5, 1.4, BassRoot(chord), 0.7f);
    bass.Add(beat + 3, 0.9, BassFifth(chord), 0.7f);
    drums(bar, 0.8f);
    Pad(strings, s, bar, 1, chord, 0.55f);
  });
  Phrase(trumpet, s.Bar(20),
         "D5:2 F5:2 | E5:2 G5:2 | A5:4 | F5:2 D5:2 | D5:2 F5:2 | G5:2 E5:2 | C#5:2 E5:2 | A5:4", 0.8f);
  for (int bar = 28; bar < 32; bar++) {
    playRiff(bar, bar < 30 ? "Dm" : "A", 0.8f);
    bass.Add(s.Bar(bar), 3.8, BassRoot(bar < 30 ? "Dm" : "A"), 0.8f);
    kick.Add(s.Bar(bar), 0.3, NoteNumber("A1"), 0.7f);
  }
  // The fill: brushes and kick in eighths, rising, into the intro.
  for (int i = 0; i < 8; i++) {
    brush.Add(s.Bar(31) + 0.5 * i, 0.2, NoteNumber("C4"), 0.4f + 0.07f * float(i));
    if (i % 2 == 0) timpani.Add(s.Bar(31) + 0.5 * i, 0.4, NoteNumber("A2"), 0.4f + 0.1f * float(i));
  }
  return s;
}

// ---- Lose: "Empty Saddle" — A minor, 72 bpm, 3/4, 24 bars (60 s), loops ----
//
// Intro (2): a slow guitar waltz. A (8): the harmonica's lament, ending unresolved on E. A' (8): the
// lament again with strings beneath, coming home to A minor. Tag (6): the harmonica's last sigh and
// the guitar alone, turning on E back into the intro.
Score Lose() {
  Score s;
  s.beatsPerMinute = 72;
  s.beatsPerBar = 3;
  s.lengthBeats = s.Bar(24);
  s.room = {0.8f, 0.5f, 1.0f};

  Track& guitar = s.AddTrack("guitar", Guitar(0.45f, 3.0f), 0.55f, -0.2f, 0.25f);
  Track& bass = s.AddTrack("bass", UprightBass(), 0.6f, 0.0f, 0.1f);
  Track& harmonica = s.AddTrack("harmonica", Harmonica(), 0.3f, 0.15f, 0.4f);
  Track& strings = s.AddTrack("strings", Strings(), 0.18f, 0.0f, 0.4f);
  guitar.timingJitter = 0.01f;
  guitar.velocityJitter = 0.06f;

  const auto verse = Chart("Am | Dm | G | C | F | Dm | E | E");
  const auto verseHome = Chart("Am | Dm | G | C | F | E | Am | Am");
  const auto tag = Chart("F | E | Am | Am | Dm | E");

  EachBar(Chart("Am | E"), 0,
          [&](double bar, const std::string& chord) { FingerPick(guitar, s, bar, chord, 0.7f); });
  EachBar(verse, 2,
          [&](double bar, const std::string& chord) { BoomChick(bass, guitar, s, bar, chord, 0.65f); });
  EachBar(verseHome, 10, [&](double bar, const std::string& chord) {
    BoomChick(bass, guitar, s, bar, chord, 0.7f);
    Pad(strings, s, bar, 1, chord, 0.5f);
  });
  EachBar(tag, 18, [&](double bar, const std::string& chord) { FingerPick(guitar, s, bar, chord, 0.6f); });
  bass.Add(s.Bar(18), 2.8, BassRoot("F"), 0.5f);
  bass.Add(s.Bar(19), 2.8, BassRoot("E"), 0.5f);

  Phrase(harmonica, s.Bar(2),
         "E5:2 D5:0.5 C5:0.5 | D5:2 F5:1 | D5:2 B4:1 | C5:3 | A4:1 C5:1 F5:1 | F5:1.5 E5:0.5 D5:1 | B4:2 "
         "G#4:1 | E4:3",
         0.7f);
  Phrase(harmonica, s.Bar(10),
         "E5:2 D5:0.5 C5:0.5 | D5:2 F5:1 | G5:2 F5:0.5 E5:0.5 | E5:3 | F5:1 E5:1 D5:1 | C5:1.5 B4:0.5 G#4:1 "
         "| A4:3 | r:3",
         0.75f);
  Phrase(harmonica, s.Bar(18), "A4:1 C5:1 F5:1 | E5:2 D5:1 | C5:3", 0.55f);
  return s;
}

struct SongRecipe {
  Song song;
  Score (*compose)();
};

constexpr SongRecipe kSongs[] = {
    {SONG_THEME, Theme},       {SONG_DUEL, Duel}, {SONG_STAMPEDE, Stampede},
    {SONG_SHOOTOUT, Shootout}, {SONG_LOSE, Lose},
};
static_assert(std::size(kSongs) == NUM_SONGS);

Bytes MakeSong(const SongRecipe& recipe) {
  Score score = recipe.compose();
  Stereo mix = Render(score, kSongRate, 0x50C6u + uint64_t(recipe.song));
  const float reached = LevelLoudness(mix, kSongRate, kSongLoudness, kSongCeilingDb);
  if (std::fabs(reached - kSongLoudness) > 0.25f)
    throw std::runtime_error(SongFile(recipe.song) + ": levelled to " + std::to_string(reached));
  Mp3Settings settings;
  settings.sampleRate = kSongRate;
  settings.channels = 2;
  settings.kilobitsPerSecond = 160;
  // The encoder's fast mode: half the time of its default, and at this bit rate no audible loss for
  // plucked strings and whistles.
  settings.quality = 7;
  return EncodeMp3(ToPcm16(mix), settings);
}

}  // namespace

void WriteSongs(DataFolder& data) {
#if defined(__GLIBC__)
  // Every note makes and drops a few buffers of some hundred kilobytes. By default glibc maps each
  // from the kernel and unmaps it again, so every note pays for fresh zeroed pages; keeping them on
  // the heap halves the time the songs take to render.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
  // Each song is composed, rendered and encoded on its own thread: they share nothing, so the bytes
  // do not depend on the order the threads run in.
  std::vector<Bytes> files(NUM_SONGS);
  std::vector<std::exception_ptr> errors(NUM_SONGS);
  {
    std::vector<std::jthread> workers;
    for (int i = 0; i < NUM_SONGS; i++) {
      workers.emplace_back([&, i] {
        try {
          files[size_t(i)] = MakeSong(kSongs[i]);
        } catch (...) {
          errors[size_t(i)] = std::current_exception();
        }
      });
    }
  }
  for (int i = 0; i < NUM_SONGS; i++) {
    if (errors[size_t(i)]) std::rethrow_exception(errors[size_t(i)]);
    data.Write(SongPath(kSongs[i].song), files[size_t(i)]);
  }
}

}  // namespace gen
