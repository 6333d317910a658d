// The songwriter's sequencer: a score of tracks, each a voice (instrument) playing notes placed in
// beats, rendered to stereo with a shared room. A looping score is rendered as one seamless cycle:
// whatever rings past its last beat (held notes, the room's tail) is folded back onto its start, so
// playing the file round and round sounds as if the song went on, with no click at the join.
//
// Notes are written in a small text notation (see `Phrase`), chords by name (see `ChordNotes`).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kits/Synth.h"

namespace gen::synth {

// ---- Pitch ----

// "C4" is 60 and middle C; "A4" is 69 (440 Hz). Sharps '#', flats 'b': "F#3", "Bb2".
// Throws std::invalid_argument for anything else.
int NoteNumber(std::string_view name);
float NoteFrequency(int noteNumber);

// The notes of a chord named like "Em", "G", "D7", "Am7", "Cmaj7", "Bdim", "Asus4", "Caug", with its
// root in the given octave ("E" with octave 3 starts at E3), in root position.
std::vector<int> ChordNotes(std::string_view chord, int octave);
// The chord's notes spread from `lowest` upwards (each chord tone at or above it, `count` notes),
// the voicing a guitarist or a string section would play.
std::vector<int> ChordVoicing(std::string_view chord, int lowest, int count);
// The root's pitch class (0 = C .. 11 = B) and the note number of the root at or above `lowest`.
int ChordRoot(std::string_view chord, int lowest);

// ---- Voices ----

struct NoteEvent {
  int noteNumber;
  float frequency;
  float seconds;   // how long the note is held; the voice may ring on after it
  float velocity;  // 0..1
};

// Renders one note as a mono signal starting at the note's onset. The sequencer scales the result
// by the note's velocity; a voice may also use the velocity for its timbre.
using Voice = std::function<Signal(const NoteEvent& note, int rate, Random& random)>;

// ---- Score ----

struct Note {
  double beat;   // onset, from the start of the song
  double beats;  // held length
  int noteNumber;
  float velocity;
};

struct Track {
  std::string name;
  Voice voice;
  float gain = 1.0f;
  float pan = 0.0f;             // -1 left .. 1 right
  float reverbSend = 0.15f;     // how much goes to the room
  float timingJitter = 0.0f;    // random onset offsets up to this many seconds, for a human feel
  float velocityJitter = 0.0f;  // random velocity changes up to this much
  std::vector<Note> notes;

  void Add(double beat, double beats, int noteNumber, float velocity = 0.8f) {
    notes.push_back({beat, beats, noteNumber, velocity});
  }
  // Several notes struck one after another `spreadBeats` apart, lowest first (a down strum) or
  // highest first (an up strum), all held until `beat + beats`.
  void Strum(double beat, double beats, const std::vector<int>& noteNumbers, float velocity,
             double spreadBeats = 0.02, bool upStrum = false);
};

// Writes a phrase of notes into a track from `beat` and returns the beat after it.
// Tokens separated by spaces: PITCH:LENGTH, with
//   PITCH   a note name ("E4"), several joined by '+' for a chord ("E3+B3+E4"), or "r" for a rest;
//   LENGTH  in beats: "1", "0.5", "1.5" or a fraction "1/3";
//   and optional marks after the length: '>' accent (louder), '.' staccato (held half as long),
//   '_' legato (held a little longer, into the next note).
// '|' tokens are bar lines, for the reader only. Throws std::invalid_argument on bad notation.
double Phrase(Track& track, double beat, std::string_view notation, float velocity = 0.8f);

struct Score {
  double beatsPerMinute = 100.0;
  int beatsPerBar = 4;
  double lengthBeats = 0.0;  // where the song ends (and a looping one starts again)
  bool loops = true;
  float tailSeconds = 4.0f;  // how long notes and room ring past the end before being cut or folded
  ReverbSettings room;
  float roomLevel = 1.0f;
  std::deque<Track> tracks;  // a deque, so a reference from AddTrack stays valid as tracks are added

  double SecondsAt(double beat) const { return beat * 60.0 / beatsPerMinute; }
  double Bar(double bar) const { return bar * beatsPerBar; }  // beat where bar `bar` (0-based) starts
  Track& AddTrack(std::string name, Voice voice, float gain, float pan, float reverbSend);
};

// Renders the score. A looping score gives exactly its length, its tail folded onto its start; a
// score that plays once gives its length plus the tail, faded to zero at the very end. Either way
// the mix carries no offset or slow drift (low voices and the room's tail leave some; a speaker
// pushed off centre for seconds only wastes headroom). `seed` drives
// the voices' randomness and the jitters.
Stereo Render(const Score& score, int rate, uint64_t seed);

}  // namespace gen::synth
