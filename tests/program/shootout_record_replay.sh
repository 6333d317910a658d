#!/usr/bin/env bash
# A recorded autoplay Shootout replays to the same stage line: score, lives, frames and state hash.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
source "$(dirname "$0")/../harness/shootout-lib.sh"
install_game
add_game_data
run_until_shootout_line 1 --autoplay --warp 1 --unpaced --window 160x120 --record "$SCRATCH/shootout.rec"
recorded=$STAGE_LINE
[[ $recorded == "stage 1 shootout won "* ]] || fail "recording: '$recorded', not a won Shootout"
run_until_shootout_line 1 --replay "$SCRATCH/shootout.rec" --unpaced
[[ $STAGE_LINE == "$recorded" ]] || fail "replay: '$STAGE_LINE', recorded '$recorded'"
echo ok
