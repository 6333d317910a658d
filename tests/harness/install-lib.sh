# Shared steps of the install tests. Sourced after program-lib.sh.

BUILD_DIR=$(cd "$(dirname "$GAME_BINARY")" && pwd)

# The files and links under a folder, with their sizes and times: what a run must leave as it was.
tree_listing() {  # folder
  find "$1" -printf '%P %y %s %T@\n' | sort
}

# Starts the installed game as a new player would: through PATH (so argv[0] has no folder), from
# another working directory, with a fresh home folder and no preferences folder of the harness. Waits
# for the theme song (the disk audio driver lets the test hear it: the start-up has loaded the global
# data and shown the title picture), closes the window and checks the orderly quit: status 0, no
# alert, the preferences written under the fresh home. `bindir` is the installed bin folder.
play_installed_game_to_title() {  # bindir
  local home=$SCRATCH/new-player audio=$SCRATCH/installed-audio.raw
  rm -rf "$home" "$audio"
  mkdir -p "$home" "$SCRATCH/elsewhere"
  (cd "$SCRATCH/elsewhere" &&
    exec env -u XDG_CONFIG_HOME HOME="$home" PATH="$1:$PATH" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" \
      VarkoDustmere > "$SCRATCH/out" 2> "$SCRATCH/err") &
  GAME_PID=$!
  wait_for_window
  local heard=0
  for _ in $(seq 300); do
    kill -0 "$GAME_PID" 2> /dev/null || fail "the installed game ended during its start-up"
    if [[ -s $audio ]] && [[ $(tr -d '\0' < "$audio" | head -c 16 | wc -c) -gt 0 ]]; then heard=1; break; fi
    sleep 0.1
  done
  [[ $heard -eq 1 ]] || fail "the installed game never reached the title (no theme song)"
  "$CLOSE_WINDOW" "$WINDOW_ID"
  wait_for_exit
  [[ $GAME_STATUS -eq 0 ]] || fail "the installed game ended with status $GAME_STATUS"
  if grep -q -e 'Uncaught exception' -e '\[message box\]' "$SCRATCH/err"; then fail "an alert was shown"; fi
  if grep -q 'Alert' "$SCRATCH/out"; then fail "an alert during the run"; fi
  [[ -s $home/.config/VarkoDustmere/Prefs ]] || fail "no preferences under the new player's home"
}

# The desktop entry names the installed program and icon.
check_desktop_entry() {  # desktop file
  local entry=$1
  [[ -f $entry ]] || fail "no desktop entry $entry"
  [[ $(head -n 1 "$entry") == "[Desktop Entry]" ]] || fail "the desktop entry has no group header"
  local key
  for key in "Type=Application" "Name=Varko Dustmere" "Exec=VarkoDustmere" "Icon=varkodustmere" \
    "Terminal=false"; do
    grep -qx "$key" "$entry" || fail "the desktop entry lacks '$key'"
  done
  grep -q '^Categories=.*Game;' "$entry" || fail "the desktop entry is not in the Game category"
}

# Every hicolor size holds a square PNG of that size.
check_icons() {  # share folder
  local size file
  for size in 16 32 48 64 128 256; do
    file=$1/icons/hicolor/${size}x${size}/apps/varkodustmere.png
    [[ -f $file ]] || fail "no ${size}x${size} icon"
    file "$file" | grep -q "PNG image data, $size x $size," || fail "$file is not a ${size}x${size} PNG"
  done
}
