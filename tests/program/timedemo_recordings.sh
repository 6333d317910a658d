#!/usr/bin/env bash
# --frames ends a scripted run after that many frames with status 0 and a finished recording, and
# --timedemo plays it back to the same count. The committed stage recordings the speed table plays
# (bench/recordings) are there for every stage and both sizes, each a warp to its own stage at its own
# size, and one of them plays through --timedemo.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/whole-lib.sh"
install_game
add_game_data
run_whole_game 300 --autoplay --warp 1 --frames 150 --unpaced --window 160x120 --record "$SCRATCH/short.rec"
[[ $GAME_STATUS -eq 0 ]] || fail "--frames 150: status $GAME_STATUS"
[[ ${#STAGE_LINES[@]} -eq 0 ]] || fail "--frames 150 ended after the stage, not within it"
run_whole_game 300 --timedemo "$SCRATCH/short.rec"
[[ $GAME_STATUS -eq 0 ]] || fail "--timedemo: status $GAME_STATUS"
grep -q '^timedemo 150 frames ' "$SCRATCH/out" || fail "--timedemo did not play 150 frames"

recordings=$(dirname "$0")/../../bench/recordings
for stage in 00 01 02 03 04 05 06 07 08 09 10 11; do
  for size in 640x480 1024x768; do
    file=$recordings/stage$stage-$size.rec
    [[ -f $file ]] || fail "no recording $file (tools/speed/record-stages.sh makes them)"
    # The header: magic, version, size, seed, then the start stage and the window size (little-endian).
    read -r start width height < <(od -An -t d4 -j 16 -N 12 "$file")
    [[ $start -eq $((10#$stage)) && ${width}x$height == "$size" ]] ||
      fail "$file is a recording of stage $start at ${width}x$height"
  done
done
run_whole_game 300 --timedemo "$recordings/stage05-640x480.rec" --frames 120
[[ $GAME_STATUS -eq 0 ]] || fail "--timedemo of a committed recording: status $GAME_STATUS"
grep -q '^timedemo 120 frames ' "$SCRATCH/out" || fail "the committed recording did not play 120 frames"
echo ok
