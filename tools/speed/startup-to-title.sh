#!/bin/sh
# Start-up to the title picture: runs the game (autoplay, unpaced, 640 x 480, dummy audio, a fresh
# home folder so no real preferences are read) under strace and prints the time from the program's
# start until it opens the title picture's file, then stops it. Needs a display (xvfb-run -a).
# strace stops only at the two calls it watches (--seccomp-bpf, where it has it): stopping the game
# and the GL driver's threads at every call would add hundreds of milliseconds of its own.
#   tools/speed/startup-to-title.sh [build/VarkoDustmere] [runs]
game=${1:-build/VarkoDustmere}
runs=${2:-3}
home=$(mktemp -d)
filter=
strace --seccomp-bpf -e trace=execve -o /dev/null true 2>/dev/null && filter=--seccomp-bpf
log=$home/trace
i=0
while [ "$i" -lt "$runs" ]; do
  rm -f "$log"
  HOME=$home XDG_CONFIG_HOME=$home XDG_DATA_HOME=$home SDL_AUDIODRIVER=dummy VARKO_HEADLESS_ALERTS=1 \
    strace -f $filter -ttt -e trace=execve,openat -o "$log" "$game" --autoplay --unpaced --window 640x480 \
    >/dev/null 2>&1 &
  tracer=$!
  waited=0
  while ! grep -q 'Logo\.png' "$log" 2>/dev/null && [ "$waited" -lt 200 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  game_pid=$(awk 'NR == 1 { print $1 }' "$log")
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  wait "$tracer" 2>/dev/null
  awk '/execve\(/ && !start { start = $2 } /Logo\.png/ && !logo { logo = $2 }
       END { if (start && logo) printf "start-up to title picture %.0f ms\n", (logo - start) * 1000;
             else print "start-up to title picture: not seen" }' "$log"
  i=$((i + 1))
done
rm -rf "$home"
