#!/bin/sh
# Re-records the stage recordings that the timedemo table and BM_StageFrames play: for each stage and
# each window size, the scripted players' first frames of a warp to the stage on its autoplay seed.
# Run it again whenever a stage, its data or a scripted player changes (a recording only replays
# exactly on the game that made it). Needs a display big enough for 1024 x 768:
#   xvfb-run -a -s "-screen 0 1024x768x24" tools/speed/record-stages.sh [build/VarkoDustmere] [bench/recordings]
# FRAMES (default 600, ten seconds of play) sets the length.
set -e
game=${1:-build/VarkoDustmere}
out=${2:-bench/recordings}
frames=${FRAMES:-600}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$out"
for stage in 0 1 2 3 4 5 6 7 8 9 10 11; do
  for size in 640x480 1024x768; do
    file=$out/stage$(printf %02d "$stage")-$size.rec
    HOME=$home XDG_CONFIG_HOME=$home/config SDL_AUDIODRIVER=dummy VARKO_HEADLESS_ALERTS=1 \
      "$game" --autoplay --warp "$stage" --frames "$frames" --unpaced --window "$size" --record "$file" \
      > /dev/null
    echo "$file"
  done
done
