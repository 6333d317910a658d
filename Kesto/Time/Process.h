// Layer start-up and shut-down, the orderly quit, the beep, and the report for toolbox features
// the layer does not provide.
#pragma once

#include <stdexcept>
#include <string>

#include "MacTypes.h"

namespace Kesto {

// Thrown by ExitToShell; only the program's main function catches it, and then ends with the
// request's exit status: 0 for a quit the player asked for, non-zero when a failure ends the program
// in the same orderly way (ExitToShellWithStatus).
class QuitRequest : public std::exception {
 public:
  explicit QuitRequest(int exitStatus = 0) : exitStatus_(exitStatus) {}
  const char* what() const noexcept override { return "the user has requested to quit the application"; }
  int ExitStatus() const noexcept { return exitStatus_; }

 private:
  int exitStatus_;
};

// Writes "[TODO] <name>: <message>" in colour to the error stream (red when level > 0, else
// yellow); with level > 1 it then throws a runtime error carrying the text. Every caller passes 2.
void ReportUnimplemented(const std::string& name, const std::string& message, int level);

// The code's four bytes from the most significant; anything but letters, digits and
// "!#$%&'()+,-.;=@[]^_`{}" is replaced by `substitute`.
std::string FourCCString(FourCharCode code, char substitute = '?');

}  // namespace Kesto

// Starts the layer: the host volume and the system refNum, then the sound side. Called once by the
// program's boot, before any other toolbox call.
void KestoInit();

// Ends the layer: remaining sound channels, then the mixer. Called once when the program ends.
void KestoShutdown();

[[noreturn]] void ExitToShell();

// ExitToShell for a program that ends because something failed: the same unwinding, but the
// process then reports `exitStatus` to whoever started it.
[[noreturn]] void ExitToShellWithStatus(int exitStatus);

// Plays the host's alert sound; the duration is ignored.
void SysBeep(short duration);
