#!/usr/bin/env bash
# `cmake --install` into a fresh prefix lays out the game, its Data folder, the desktop entry and the
# icons; the installed game finds its Data there from any working directory, runs to the title for a
# new player and quits, and writes nothing into the installed tree.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/install-lib.sh"

prefix=$SCRATCH/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" > "$SCRATCH/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 5 "$SCRATCH/install.log")"

[[ -x $prefix/bin/VarkoDustmere ]] || fail "no bin/VarkoDustmere"
data=$prefix/share/varkodustmere/Data
[[ -f $data/Skeletons/Bandito.km3d ]] || fail "no Data folder under share/varkodustmere"
# The installed Data is the build's, file for file, without the build's own marker.
diff -rq "$BUILD_DIR/Data" "$data" -x .generated > "$SCRATCH/diff" || fail "installed Data differs: $(head -n 3 "$SCRATCH/diff")"
[[ ! -e $data/.generated ]] || fail "the build's marker file was installed"
check_desktop_entry "$prefix/share/applications/varkodustmere.desktop"
check_icons "$prefix/share"

before=$(tree_listing "$prefix")
play_installed_game_to_title "$prefix/bin"
[[ $(tree_listing "$prefix") == "$before" ]] || fail "the run changed the installed tree"

# The installed tree moves as a whole: the Data lookup is relative to the executable.
mv "$prefix" "$SCRATCH/moved"
play_installed_game_to_title "$SCRATCH/moved/bin"
echo ok
