# Shared steps of the end-to-end tests. Sourced; $1 = the game, $2 = the close-window tool.
set -euo pipefail
GAME_BINARY=$1
CLOSE_WINDOW=$2
SCRATCH=${VARKO_TEST_SCRATCH:?run through tests/harness/run-test.sh}

fail() {
  echo "FAIL: $*" >&2
  for f in "$SCRATCH"/out "$SCRATCH"/err; do [[ -f $f ]] && { echo "--- $f"; cat "$f"; } >&2; done
  exit 1
}

# A copy of the game in its own folder, with a Data folder holding only what is asked for.
install_game() {
  GAME_DIR=$SCRATCH/game
  mkdir -p "$GAME_DIR" "$SCRATCH/elsewhere"
  cp "$GAME_BINARY" "$GAME_DIR/VarkoDustmere"
}

add_probe_file() {
  mkdir -p "$GAME_DIR/Data/Skeletons"
  # The smallest valid model file: header and the end tag.
  printf 'KM3D\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\013' > "$GAME_DIR/Data/Skeletons/Bandito.km3d"
}

# The generated Data folder beside the game binary, linked in folder by folder. System is a real folder,
# so a test can change the controller database without touching the build's copy.
add_game_data() {
  local source_data
  source_data=$(cd "$(dirname "$GAME_BINARY")" && pwd)/Data
  [[ -d $source_data/sprites ]] || fail "no generated Data folder beside $GAME_BINARY"
  mkdir -p "$GAME_DIR/Data/System"
  local entry
  for entry in "$source_data"/*; do
    [[ $(basename "$entry") == System ]] && continue
    ln -s "$entry" "$GAME_DIR/Data/$(basename "$entry")"
  done
}

add_controller_db() {
  mkdir -p "$GAME_DIR/Data/System"
  printf '# no mappings\n' > "$GAME_DIR/Data/System/gamecontrollerdb.txt"
}

# Starts the game from another working directory; sets GAME_PID.
start_game() {
  (cd "$SCRATCH/elsewhere" && exec "$GAME_DIR/VarkoDustmere" > "$SCRATCH/out" 2> "$SCRATCH/err") &
  GAME_PID=$!
}

# Waits for the game's window; sets WINDOW_ID.
wait_for_window() {
  WINDOW_ID=$(timeout 30 xdotool search --sync --onlyvisible --name '^Varko Dustmere 1\.1\.1$' | head -n 1) ||
    fail "the window did not appear"
  [[ -n $WINDOW_ID ]] || fail "the window did not appear"
}

# Waits for the game to end; sets GAME_STATUS.
wait_for_exit() {
  local waited=0
  while kill -0 "$GAME_PID" 2> /dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [[ $waited -lt 300 ]] || { kill -9 "$GAME_PID"; fail "the game did not quit"; }
  done
  set +e
  wait "$GAME_PID"
  GAME_STATUS=$?
  set -e
}
