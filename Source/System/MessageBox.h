// Message boxes for alerts and start-up failures.
//
// Under test (the harness sets VARKO_HEADLESS_ALERTS) a box is never shown: its title and text are
// printed on standard error instead, so no test can block on one.
#pragma once

enum class MessageBoxKind { Plain, Warning, Error };

// Shows a modal box titled `title`; with `overGameWindow` it is parented to the game's window.
// Returns the windowing library's result: 0 when the box was shown (or printed), negative on failure.
int ShowMessageBox(MessageBoxKind kind, const char* title, const char* text, bool overGameWindow);

bool AlertsAreHeadless();
