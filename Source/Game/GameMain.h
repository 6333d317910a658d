// The game's main routine. Never returns normally: every way out is a thrown QuitRequest or error.
#pragma once

[[noreturn]] void GameMain();
