#!/usr/bin/env bash
# --autoplay from the title: duel 0 won, then the town Shootout behind it won. Later stages are not
# looked at: the run is stopped after the second stage line.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
source "$(dirname "$0")/../harness/shootout-lib.sh"
install_game
add_game_data
run_until_shootout_line 1 --autoplay --unpaced --window 160x120
lines=$(grep '^stage ' "$SCRATCH/out" | head -n 2)
first=$(sed -n 1p <<< "$lines")
[[ $first == "stage 0 duel won "* ]] || fail "first stage line: '$first', not a won duel 0"
[[ $STAGE_LINE == "stage 1 shootout won "* ]] || fail "second stage line: '$STAGE_LINE', not a won Shootout"
echo ok
