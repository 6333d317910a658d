#!/usr/bin/env bash
# A recorded autoplay Stampede replays to the same stage line: score, lives, frames and state hash.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
install_game
add_game_data
run_until_stage_line 3 --autoplay --warp 3 --unpaced --window 160x120 --record "$SCRATCH/stampede.rec"
recorded=$STAGE_LINE
[[ $recorded == "stage 3 stampede won "* ]] || fail "recording: '$recorded', not a won Stampede"
run_until_stage_line 3 --replay "$SCRATCH/stampede.rec" --unpaced
[[ $STAGE_LINE == "$recorded" ]] || fail "replay: '$STAGE_LINE', recorded '$recorded'"
echo ok
