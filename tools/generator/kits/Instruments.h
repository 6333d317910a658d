// The band: voices for the sequencer, each a small recipe on the synth. Pitched voices play the
// note's frequency; percussion uses the note number only to tune the drum (so "C2" and "G2" give a
// lower and a higher clop). Every voice ends its signal at zero.
#pragma once

#include "kits/Sequencer.h"

namespace gen::synth {

// A steel-string acoustic guitar: a plucked string through a small body resonance.
Voice Guitar(float brightness = 0.55f, float decaySeconds = 2.5f);
// A banjo: bright, short, with the drum head's nasal resonance.
Voice Banjo();
// A plucked upright bass with a round sine body under the string.
Voice UprightBass();
// A whistled melody: a pure tone with a scoop into the note, a delayed vibrato and a little breath.
Voice Whistle(float vibratoDepth = 0.006f);
// A bright brass lead: a sawtooth whose filter opens with the attack, with a lip scoop and vibrato.
Voice Trumpet();
// A reed harmonica: hollow pulse tone, mouth formant, hand tremolo.
Voice Harmonica();
// A small string section; `tremolo` bows fast and nervous.
Voice Strings(bool tremolo = false);
// A struck bell or pocket-watch chime (inharmonic partials).
Voice Chime(float decaySeconds = 2.5f);

// Percussion.
Voice Kick();      // a low bass drum
Voice Timpani();   // a tuned kettle drum
Voice Brush();     // a brushed snare
Voice Shaker();    // seeds in a gourd
Voice ClipClop();  // hooves on hard ground (two hollow blocks)

}  // namespace gen::synth
