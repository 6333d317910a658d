/*
 * Holds the layer's process-level calls. KestoInit starts the file layer, the MIDI frequency table
 * and the mixer, and KestoShutdown disposes of the sound channels before stopping the mixer.
 * Quitting is done by throwing QuitRequest, so the stack unwinds instead of the process ending in
 * place. Two helpers build text: an ANSI-coloured report of unimplemented features and a printable
 * form of a four-character code.
 */
#include "Time/Process.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Files/Files.h"
#include "Mixer/Mixer.h"
#include "Sound/Sound.h"

namespace Kesto {

void ReportUnimplemented(const std::string& name, const std::string& message, int level) {
  std::string text = "[TODO] \x1b[1m" + name + "\x1b[22m";
  if (!message.empty()) text += ": " + message;
  // The escape codes set the colour, and the trailing reset keeps it from spilling into later
  // output.
  std::fprintf(stderr, "%s%s\x1b[0m\n", level > 0 ? "\x1b[31m" : "\x1b[33m", text.c_str());
  std::fflush(stderr);
  if (level > 1) throw std::runtime_error(text);
}

std::string FourCCString(FourCharCode code, char substitute) {
  static const char kAllowedPunctuation[] = "!#$%&'()+,-.;=@[]^_`{}";
  std::string text(4, ' ');
  for (int i = 0; i < 4; i++) {
    // Byte i is taken from the most significant end, so i = 0 shifts by 24. With code 'snd ', the
    // trailing space is neither alphanumeric nor in the list, and the text becomes "snd?".
    char c = char((code >> (24 - 8 * i)) & 0xFF);
    bool allowed = std::isalnum(static_cast<unsigned char>(c)) ||
                   (c != 0 && std::strchr(kAllowedPunctuation, c) != nullptr);
    text[i] = allowed ? c : substitute;
  }
  return text;
}

}  // namespace Kesto

void KestoInit() {
  Kesto::Files::InitFileLayer();
  Kesto::Sound::InitMidiFrequencyTable();
  cmixer::InitMixer();
}

void KestoShutdown() {
  // Each channel owns a mixer source, so the channels are released while the mixer still exists.
  Kesto::Sound::DisposeAllSndChannels();
  cmixer::ShutdownMixer();
}

void ExitToShell() { throw Kesto::QuitRequest(); }

void ExitToShellWithStatus(int exitStatus) { throw Kesto::QuitRequest(exitStatus); }

void SysBeep(short) {
  std::fputc('\a', stderr);
  std::fflush(stderr);
}
