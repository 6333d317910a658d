#!/usr/bin/env bash
# The Debian package made by CPack holds the installed tree under /usr and declares the libraries the
# game links; the game unpacked from it runs to the title for a new player. Run as root (as CI is),
# the package is also installed with dpkg, played from its installed place, and removed again, leaving
# nothing of it behind; otherwise only its contents are checked.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/install-lib.sh"

cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$SCRATCH/pkg" > "$SCRATCH/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$SCRATCH/cpack.log")"
debs=("$SCRATCH"/pkg/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single .deb"
deb=${debs[0]}

[[ $(dpkg-deb -f "$deb" Package) == varkodustmere ]] || fail "package name $(dpkg-deb -f "$deb" Package)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 libmpg123-0 libgl1; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$SCRATCH/contents"
for path in /usr/bin/VarkoDustmere /usr/share/varkodustmere/Data/Skeletons/Bandito.km3d \
  /usr/share/applications/varkodustmere.desktop /usr/share/icons/hicolor/256x256/apps/varkodustmere.png; do
  grep -qx "$path" "$SCRATCH/contents" || fail "the package lacks $path"
done
if grep -v '^/usr/' "$SCRATCH/contents" | grep -qv '^/$'; then fail "the package puts files outside /usr"; fi
if grep -q '/\.generated$' "$SCRATCH/contents"; then fail "the package holds the build's marker file"; fi

root=$SCRATCH/unpacked
dpkg-deb -x "$deb" "$root"
check_desktop_entry "$root/usr/share/applications/varkodustmere.desktop"
check_icons "$root/usr/share"
play_installed_game_to_title "$root/usr/bin"

if [[ $(id -u) -ne 0 ]]; then
  echo "ok (contents only: not root)"
  exit 0
fi

# One package test at a time on a machine: two builds' suites may run side by side.
exec 9> "${TMPDIR:-/tmp}/varkodustmere-package-test.lock"
flock -w 600 9 || fail "another package test holds the machine's package lock"
if dpkg -s varkodustmere > /dev/null 2>&1; then fail "varkodustmere is already installed on this machine"; fi
trap 'dpkg -r varkodustmere > /dev/null 2>&1 || true' EXIT
dpkg -i "$deb" > "$SCRATCH/dpkg.log" 2>&1 || fail "dpkg -i failed: $(tail -n 5 "$SCRATCH/dpkg.log")"
before=$(tree_listing /usr/share/varkodustmere)
play_installed_game_to_title /usr/bin
[[ $(tree_listing /usr/share/varkodustmere) == "$before" ]] || fail "the run changed the installed Data"

dpkg -r varkodustmere > "$SCRATCH/dpkg.log" 2>&1 || fail "dpkg -r failed: $(tail -n 5 "$SCRATCH/dpkg.log")"
left=$(dpkg -s varkodustmere 2> /dev/null | grep '^Status:' || true)
[[ -z $left ]] || fail "after dpkg -r the package is still known: $left"
while read -r path; do
  [[ -d $path && ! -L $path ]] && continue  # shared folders such as /usr/bin stay
  [[ ! -e $path ]] || fail "dpkg -r left $path"
done < "$SCRATCH/contents"
[[ ! -e /usr/share/varkodustmere ]] || fail "dpkg -r left /usr/share/varkodustmere"
echo ok
