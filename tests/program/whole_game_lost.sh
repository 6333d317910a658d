#!/usr/bin/env bash
# --autoplay --plan lose from the title: a life lost in each way the game takes one (a duel, killed
# in the Shootout, trampled in the Stampede, a skull in the Target practice) until the game is lost.
# Each loss takes the points of its attempt; the lose picture and the name entry follow, then EXIT.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/whole-lib.sh"
install_game
add_game_data
# Seed 2 throws a skull early in stage 5 (the run seed the Target practice's losing tests use).
run_whole_game 1500 --autoplay --plan lose --seed 2 --unpaced --window 160x120
[[ $GAME_STATUS -eq 0 ]] || fail "the game ended with status $GAME_STATUS"
check_stage_lines "0 duel lost 2" "0 duel won 2" "1 shootout lost 1" "2 duel won 1" "3 stampede lost 0" \
  "4 duel won 0" "5 target-practice lost -1"
scores=$(find_user_file HighScores)
[[ -n $scores ]] || fail "no high-score file was written after the lost game"
grep -aq VARKO "$scores" || fail "the high-score file $scores does not hold the name VARKO"
echo ok
