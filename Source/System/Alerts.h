// Alerts for the player, the assertion form and the orderly way out.
//
// Every way out of the game ends in ExitToShell's QuitRequest, which only the program entry catches.
// A fatal alert shows its box first, then runs the same shutdown as the menu's exit.
#pragma once

#define VARKO_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))

// Prints "Varko Dustmere Alert: <message>" and shows it in an error box over the game's window; returns
// after the box is dismissed, with the box's result (0 when it was shown). Messages are cut at 1023
// characters.
int ShowAlert(const char* format, ...) VARKO_PRINTF_FORMAT(1, 2);

// Like ShowAlert with "Varko Dustmere Fatal Alert: <message>", then the orderly shutdown of
// CleanupAndQuit; the program then ends with status 1, so a launcher sees the failure.
[[noreturn]] void FatalAlert(const char* format, ...) VARKO_PRINTF_FORMAT(1, 2);

// Frees the scene (once per process, however often it is reached), saves the preferences and throws
// QuitRequest through ExitToShell: the program ends with status 0.
[[noreturn]] void CleanupAndQuit();
// The same shutdown, ending the program with `exitStatus`.
[[noreturn]] void CleanupAndQuitWithStatus(int exitStatus);

// The report of a failed internal check: a fatal alert "<function>:<line>: <text>".
[[noreturn]] void DoAssert(const char* functionName, int lineNumber, const char* text);

#define GAME_ASSERT(condition)                                  \
  do {                                                          \
    if (!(condition)) DoAssert(__func__, __LINE__, #condition); \
  } while (0)

// A code path that has not been written yet.
#define IMPLEMENT_ME() FatalAlert("IMPLEMENT ME: %s:%d", __func__, __LINE__)
