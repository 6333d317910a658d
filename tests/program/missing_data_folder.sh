#!/usr/bin/env bash
# Without a Data folder the game ends with status 1 and says why, and no box blocks the run.
source "$(dirname "$0")/../harness/program-lib.sh"
install_game

start_game
wait_for_exit
[[ $GAME_STATUS -eq 1 ]] || fail "exit status $GAME_STATUS, expected 1"
grep -qx "Uncaught exception: Couldn't find the Data folder." "$SCRATCH/err" || fail "missing message"

# A Data folder without the probe file is not accepted either.
mkdir -p "$GAME_DIR/Data/Skeletons" && add_controller_db
start_game
wait_for_exit
[[ $GAME_STATUS -eq 1 ]] || fail "exit status $GAME_STATUS with a Data folder lacking the probe file"
echo ok
