#!/bin/sh
# Plays every stage recording (bench/recordings, made by record-stages.sh) with --timedemo and prints
# each one's frames per second and milliseconds per frame. Needs a display big enough for 1024 x 768:
#   xvfb-run -a -s "-screen 0 1024x768x24" tools/speed/timedemo-stages.sh [build/VarkoDustmere] [bench/recordings]
game=${1:-build/VarkoDustmere}
dir=${2:-bench/recordings}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
echo "recording frames seconds fps ms/frame"
for file in "$dir"/stage*.rec; do
  line=$(HOME=$home XDG_CONFIG_HOME=$home/config SDL_AUDIODRIVER=dummy VARKO_HEADLESS_ALERTS=1 \
    "$game" --timedemo "$file" | grep '^timedemo ')
  # timedemo <frames> frames <seconds> s <fps> fps
  echo "$line" | awk -v name="$(basename "$file" .rec)" \
    '{ printf "%s %d %.2f %.1f %.2f\n", name, $2, $4, $6, ($6 > 0 ? 1000 / $6 : 0) }'
done
