#!/usr/bin/env bash
# The command line of the real program: --help, bad options and damaged recordings end at once with
# the right status and one clear line, before any window opens.
source "$(dirname "$0")/../harness/program-lib.sh"
install_game

run() {
  set +e
  "$GAME_DIR/VarkoDustmere" "$@" > "$SCRATCH/out" 2> "$SCRATCH/err"
  STATUS=$?
  set -e
}

run --help
[[ $STATUS -eq 0 ]] || fail "--help: status $STATUS"
for word in --warp --seed --window --autoplay --record --replay --timedemo --unpaced Controls; do
  grep -q -- "$word" "$SCRATCH/out" || fail "--help does not mention $word"
done

check_refused() {  # expected-text args...
  local expected=$1
  shift
  run "$@"
  [[ $STATUS -eq 2 ]] || fail "$*: status $STATUS, not 2"
  [[ $(wc -l < "$SCRATCH/err") -eq 1 ]] || fail "$*: not one line on stderr"
  grep -qF -- "$expected" "$SCRATCH/err" || fail "$*: no '$expected' on stderr"
  [[ ! -s $SCRATCH/out ]] || fail "$*: wrote to stdout"
}
check_refused "unknown option '--fly'" --fly
check_refused "--warp needs a stage number from 0 to 11, not '12'" --warp 12
check_refused "--window needs" --window 800
check_refused "--seed cannot be combined with --replay" --replay x.rec --seed 3

printf 'VDRECORD but not really' > "$SCRATCH/damaged.rec"
check_refused "Can't replay \"$SCRATCH/damaged.rec\": it is too short" --replay "$SCRATCH/damaged.rec"
head -c 100 /dev/zero > "$SCRATCH/zeros.rec"
check_refused "Can't replay \"$SCRATCH/zeros.rec\": it is not a recording" --timedemo "$SCRATCH/zeros.rec"
check_refused "Can't replay \"$SCRATCH/none.rec\": No such file" --replay "$SCRATCH/none.rec"
check_refused "Can't record to \"$SCRATCH/no/such/dir.rec\"" --record "$SCRATCH/no/such/dir.rec"
echo ok
