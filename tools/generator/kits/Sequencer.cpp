/*
 * Turns note names, chord symbols and a compact phrase notation into MIDI-style note numbers on
 * tracks, then renders a Score into stereo samples. The chord helpers share PitchClass and
 * SplitChord, which look a symbol's suffix up in a fixed quality table. Phrase and Strum add notes
 * to a Track. Render plays each track's notes through its voice, mixes them with panning and a
 * shared reverb send, and then either folds the tail onto the start for looping scores or fades
 * the ends.
 */
#include "kits/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace gen::synth {

namespace {

struct ChordQuality {
  std::string_view suffix;
  std::vector<int> intervals;
};

// Chord suffixes and their intervals above the root; a suffix must match whole.
const std::vector<ChordQuality>& ChordQualities() {
  // Lookup compares the whole suffix, so the order here does not matter. The empty suffix is the
  // major triad, and a suffix not listed, such as "maj9", is refused.
  static const std::vector<ChordQuality> qualities = {
      {"maj7", {0, 4, 7, 11}}, {"sus4", {0, 5, 7}}, {"sus2", {0, 2, 7}},   {"dim7", {0, 3, 6, 9}},
      {"aug", {0, 4, 8}},      {"dim", {0, 3, 6}},  {"m7", {0, 3, 7, 10}}, {"m6", {0, 3, 7, 9}},
      {"7", {0, 4, 7, 10}},    {"6", {0, 4, 7, 9}}, {"m", {0, 3, 7}},      {"", {0, 4, 7}},
  };
  return qualities;
}

// Reads a letter and accidentals; returns the pitch class and how many characters it used.
int PitchClass(std::string_view text, size_t& used) {
  static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.empty() || text[0] < 'A' || text[0] > 'G')
    throw std::invalid_argument("note name must start with A..G: " + std::string(text));
  int pc = kLetters[text[0] - 'A'];
  used = 1;
  // Any number of accidentals add up: "Bb" gives 11 - 1 = 10, and "Cb" wraps from -1 to 11.
  while (used < text.size() && (text[used] == '#' || text[used] == 'b')) {
    pc += text[used] == '#' ? 1 : -1;
    used++;
  }
  return (pc % 12 + 12) % 12;
}

void SplitChord(std::string_view chord, int& root, const std::vector<int>*& intervals) {
  size_t used;
  root = PitchClass(chord, used);
  std::string_view suffix = chord.substr(used);
  for (const ChordQuality& q : ChordQualities()) {
    if (suffix == q.suffix) {
      intervals = &q.intervals;
      return;
    }
  }
  throw std::invalid_argument("unknown chord: " + std::string(chord));
}

double ParseLength(std::string_view text) {
  size_t slash = text.find('/');
  try {
    // "3" gives 3 and "1/2" gives 0.5; any exception from std::stod becomes the invalid_argument
    // below.
    if (slash == std::string_view::npos) return std::stod(std::string(text));
    return std::stod(std::string(text.substr(0, slash))) / std::stod(std::string(text.substr(slash + 1)));
  } catch (const std::exception&) {
    throw std::invalid_argument("bad note length: " + std::string(text));
  }
}

}  // namespace

int NoteNumber(std::string_view name) {
  // The octave belongs to the letter: "B#3" is C4, "Cb4" is B3.
  static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G')
    throw std::invalid_argument("note name must start with A..G: " + std::string(name));
  int number = kLetters[name[0] - 'A'];
  size_t used = 1;
  for (; used < name.size() && (name[used] == '#' || name[used] == 'b'); used++)
    number += name[used] == '#' ? 1 : -1;
  std::string_view octave = name.substr(used);
  if (octave.empty() || octave.find_first_not_of("-0123456789") != std::string_view::npos)
    throw std::invalid_argument("note name needs an octave: " + std::string(name));
  // A4 gives (4 + 1) * 12 + 9 = 69. Accidentals are added before the octave, so "B#3" is 60, and
  // negative octaves are accepted: "C-1" is 0.
  return (std::stoi(std::string(octave)) + 1) * 12 + number;
}

float NoteFrequency(int noteNumber) { return 440.0f * std::pow(2.0f, float(noteNumber - 69) / 12.0f); }

std::vector<int> ChordNotes(std::string_view chord, int octave) {
  int root;
  const std::vector<int>* intervals;
  SplitChord(chord, root, intervals);
  std::vector<int> notes;
  // Notes stack upward from the root in the given octave: "Am" at octave 3 gives 57, 60 and 64.
  for (int i : *intervals) notes.push_back((octave + 1) * 12 + root + i);
  return notes;
}

int ChordRoot(std::string_view chord, int lowest) {
  int root;
  const std::vector<int>* intervals;
  SplitChord(chord, root, intervals);
  // The first note at or above lowest that has the root's pitch class: a D chord over lowest 40
  // gives 50.
  int n = lowest + ((root - lowest) % 12 + 12) % 12;
  return n;
}

std::vector<int> ChordVoicing(std::string_view chord, int lowest, int count) {
  int root;
  const std::vector<int>* intervals;
  SplitChord(chord, root, intervals);
  std::vector<int> notes;
  // Walks up from lowest and keeps each note whose class is a chord tone until count are found: C
  // with lowest 60 and count 4 gives 60, 64, 67 and 72.
  for (int n = lowest; int(notes.size()) < count; n++) {
    int pc = ((n - root) % 12 + 12) % 12;
    if (std::find(intervals->begin(), intervals->end(), pc) != intervals->end()) notes.push_back(n);
  }
  return notes;
}

void Track::Strum(double beat, double beats, const std::vector<int>& noteNumbers, float velocity,
                  double spreadBeats, bool upStrum) {
  // Sorted low to high for a down strum, reversed for an up strum. Note i starts i spreads later
  // and is shortened by the same amount, never below 0.05 beats.
  std::vector<int> order = noteNumbers;
  std::sort(order.begin(), order.end());
  if (upStrum) std::reverse(order.begin(), order.end());
  // With 3 notes, a spread of 0.05 and 1 beat, onsets are +0, +0.05 and +0.1, lengths are 1, 0.95
  // and 0.9, and velocities are scaled by 1, 0.96 and 0.92.
  for (size_t i = 0; i < order.size(); i++) {
    double onset = beat + spreadBeats * double(i);
    // Later strings of the strum are a touch softer.
    Add(onset, std::max(0.05, beats - spreadBeats * double(i)), order[i],
        velocity * (1.0f - 0.04f * float(i)));
  }
}

// Tokens are split on spaces, tabs or newlines, and "|" is skipped. Each token is pitches:length,
// with pitches joined by "+" for a chord or "r" for a rest. The return value is the beat after the
// last token.
double Phrase(Track& track, double beat, std::string_view notation, float velocity) {
  size_t at = 0;
  while (at < notation.size()) {
    size_t start = notation.find_first_not_of(" \t\n", at);
    if (start == std::string_view::npos) break;
    size_t end = notation.find_first_of(" \t\n", start);
    if (end == std::string_view::npos) end = notation.size();
    std::string_view token = notation.substr(start, end - start);
    at = end;
    if (token == "|") continue;

    size_t colon = token.find(':');
    if (colon == std::string_view::npos)
      throw std::invalid_argument("note without a length: " + std::string(token));
    std::string_view pitches = token.substr(0, colon);
    std::string_view rest = token.substr(colon + 1);
    float noteVelocity = velocity;
    double held = 1.0;
    // Trailing marks can come in any order: > accents (velocity + 0.15, capped at 1), . holds half
    // the length, and _ holds 1.1 times it. "C4+E4:1/2." adds two notes held 0.25 beats and
    // advances 0.5.
    while (!rest.empty() && (rest.back() == '>' || rest.back() == '.' || rest.back() == '_')) {
      if (rest.back() == '>') noteVelocity = std::min(1.0f, velocity + 0.15f);
      if (rest.back() == '.') held = 0.5;
      if (rest.back() == '_') held = 1.1;
      rest.remove_suffix(1);
    }
    double length = ParseLength(rest);
    if (!(length > 0)) throw std::invalid_argument("note length must be positive: " + std::string(token));
    if (pitches != "r") {
      size_t p = 0;
      // Each "+" starts another pitch at the same beat; after the last piece, p passes the size
      // and the loop ends.
      while (p <= pitches.size()) {
        size_t plus = pitches.find('+', p);
        if (plus == std::string_view::npos) plus = pitches.size();
        track.Add(beat, length * held, NoteNumber(pitches.substr(p, plus - p)), noteVelocity);
        p = plus + 1;
      }
    }
    beat += length;
  }
  return beat;
}

Track& Score::AddTrack(std::string name, Voice voice, float gain, float pan, float reverbSend) {
  Track track;
  track.name = std::move(name);
  track.voice = std::move(voice);
  track.gain = gain;
  track.pan = pan;
  track.reverbSend = reverbSend;
  tracks.push_back(std::move(track));
  return tracks.back();
}

Stereo Render(const Score& score, int rate, uint64_t seed) {
  const size_t length = SamplesFor(float(score.SecondsAt(score.lengthBeats)), rate);
  const size_t tail = SamplesFor(score.tailSeconds, rate);

  Stereo mix;
  mix.Resize(length + tail);
  Signal send(length + tail, 0.0f);
  Signal dry(length + tail, 0.0f);  // one track at a time

  for (size_t t = 0; t < score.tracks.size(); t++) {
    const Track& track = score.tracks[t];
    // Each track draws from its own generator, so editing one track leaves the others' bytes alone.
    Random random(seed * 0x100000001B3ull + t * 0x9E3779B97F4A7C15ull + 1);
    std::fill(dry.begin(), dry.end(), 0.0f);
    for (const Note& note : track.notes) {
      double onset = score.SecondsAt(note.beat);
      if (track.timingJitter > 0) onset += double(track.timingJitter * random.Unit());
      float velocity = note.velocity;
      if (track.velocityJitter > 0) velocity += track.velocityJitter * random.Bipolar();
      velocity = std::clamp(velocity, 0.05f, 1.0f);
      NoteEvent event{note.noteNumber, NoteFrequency(note.noteNumber), float(score.SecondsAt(note.beats)),
                      velocity};
      Signal sound = track.voice(event, rate, random);
      MixAt(dry, sound, velocity, size_t(std::llround(std::max(0.0, onset) * rate)));
    }
    // Anything ringing past the tail is dropped (the tail is chosen to outlast every voice).
    dry.resize(length + tail);
    MixPanned(mix, dry, track.gain, track.pan, 0);
    // The send takes the same track gain, further scaled by the track's reverb share.
    for (size_t n = 0; n < dry.size(); n++) send[n] += dry[n] * track.gain * track.reverbSend;
  }

  Stereo room = Reverb(send, rate, score.room);
  for (size_t n = 0; n < mix.Frames(); n++) {
    mix.left[n] += room.left[n] * score.roomLevel;
    mix.right[n] += room.right[n] * score.roomLevel;
  }

  if (score.loops && length > 0) {
    // Fold the tail onto the start: in a file played round and round, the start of each pass
    // carries what still rings from the pass before.
    for (size_t n = length; n < mix.Frames(); n++) {
      // With a length of 1000 frames and a 300-frame tail, frames 1000..1299 are added onto 0..299
      // before the cut.
      mix.left[n % length] += mix.left[n];
      mix.right[n % length] += mix.right[n];
    }
    mix.Resize(length);
    RemoveDcLooped(mix.left, rate);
    RemoveDcLooped(mix.right, rate);
  } else {
    RemoveDc(mix.left, rate);
    RemoveDc(mix.right, rate);
    Fade(mix.left, 0.002f, 0.05f, rate);
    Fade(mix.right, 0.002f, 0.05f, rate);
  }
  return mix;
}

}  // namespace gen::synth
