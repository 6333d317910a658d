#!/usr/bin/env bash
# A recorded autoplay duel replays to the same stage line: score, lives, frames and state hash.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
install_game
add_game_data
run_until_stage_line 2 --autoplay --warp 2 --unpaced --window 160x120 --record "$SCRATCH/duel.rec"
recorded=$STAGE_LINE
[[ $recorded == "stage 2 duel won "* ]] || fail "recording: '$recorded', not a won duel"
run_until_stage_line 2 --replay "$SCRATCH/duel.rec" --unpaced
[[ $STAGE_LINE == "$recorded" ]] || fail "replay: '$STAGE_LINE', recorded '$recorded'"
echo ok
