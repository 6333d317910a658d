#!/usr/bin/env bash
# The game quits the orderly way on Escape: exit status 0 and the preferences written to the
# (private) preferences folder.
#   $1 the game's executable, $2 the fixtures folder (unused)
set -u
game="$1"
prefs="$XDG_CONFIG_HOME/VarkoDustmere/Prefs"
out="$VARKO_TEST_SCRATCH/game.out"

"$game" >"$out" 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Varko Dustmere' | head -n 1)
if [[ -z "$wid" ]]; then
  echo "no game window"; cat "$out"; kill "$pid"; exit 1
fi
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key --window "$wid" Escape
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the game did not quit on Escape"; kill "$pid"; exit 1
fi
wait "$pid"
status=$?
cat "$out"
[[ $status -eq 0 ]] || { echo "exit status $status"; exit 1; }
grep -qx "Wrote Prefs" "$out" || { echo "no 'Wrote Prefs' line"; exit 1; }
[[ $(stat -c %s "$prefs" 2>/dev/null) == 22 ]] || { echo "no 22-byte $prefs"; exit 1; }
printf 'NewVarkoPrefV02\0\2\1\0\0\0\0' | cmp - "$prefs" || { echo "unexpected preferences bytes"; exit 1; }
echo "quit and saved"
