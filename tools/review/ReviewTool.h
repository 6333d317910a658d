// The way a review tool ends when the data it reads are damaged: as the game would, with the game's
// own message, but printed rather than shown in a box (a tool never waits for someone to dismiss
// one), and with exit status 1.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Time/Process.h"

// Runs a tool's body: its result is the exit status; a fatal alert (already printed by the alert
// itself) gives 1, any other error prints "<tool>: <text>" and gives 1.
template <typename Body>
int RunReviewTool(const char* toolName, Body body) {
  setenv("VARKO_HEADLESS_ALERTS", "1", 1);
  try {
    return body();
  } catch (const Kesto::QuitRequest& quit) {
    return quit.ExitStatus() != 0 ? quit.ExitStatus() : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", toolName, *e.what() ? e.what() : "unknown");
    return 1;
  } catch (...) {
    std::fprintf(stderr, "%s: unknown\n", toolName);
    return 1;
  }
}
