#!/usr/bin/env bash
# The installed program as a user meets it: install into a temporary prefix,
# start with an empty configuration folder, change the view, a zoom, a drag
# and two layer switches, exit through the confirmation; start again and
# find everything restored.
# Usage: installed_test.sh BUILD_DIR SCRIPT_DIR
set -euo pipefail
build="$1"
scripts="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
export XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install"
program="$prefix/bin/stellaro"
[ -x "$program" ] || fail "no installed program at $program"

# play NAME SCRIPT [TIMEOUT]: runs the installed program with a script, its
# output in $work/NAME.out and .err; sets rc to its exit code.
play() {
  set +e
  timeout "${3:-120}" "$program" --play "$2" >"$work/$1.out" 2>"$work/$1.err"
  rc=$?
  set -e
}
# play_ok NAME SCRIPT: the same, for a run that must end well.
play_ok() {
  play "$1" "$2"
  [ "$rc" -eq 0 ] || { cat "$work/$1.out" "$work/$1.err" >&2; fail "the $1 run ended with $rc"; }
}

# First start.
play_ok first "$scripts/first-start.play"
cat "$work/first.out"
grep -qx 'first sky shown' "$work/first.out" || fail "the first sky was never shown"
hive="$XDG_CONFIG_HOME/stellaro/user.reg"
[ -f "$hive" ] || fail "the first start made no hive at $hive"
grep -q 'stars=4428,4668' "$work/first.out" || fail "the bundled star catalogues were not read whole"
# Every box but the exit question is a failure shown to the user.
if grep '^box: ' "$work/first.out" | grep -vqx 'box: Exit: OK to Exit Stellaro?'; then
  fail "the program reported a failure"
fi
grep -qx 'box: Exit: OK to Exit Stellaro?' "$work/first.out" || fail "the exit was not confirmed"
saved="$(grep '^report: ' "$work/first.out" | tail -n 1)"
case "$saved" in
  *"view=3 "*"sky=5:"*"objectnames=0 marks=0"*) ;;
  *) fail "the changes did not take: $saved" ;;
esac
[ "$(grep '^report: ' "$work/first.out" | head -n 1)" != "$saved" ] || fail "nothing changed"
grep -q '"SkyType"=dword:00000003' "$hive" || fail "the view was not saved"
grep -q "\"North\"=\"$prefix/share/stellaro/Data/Reduced50North.ctd\"" "$hive" ||
  fail "the catalogue paths do not name the installation"

# Second start: the same state comes back.
play_ok second "$scripts/restart.play"
cat "$work/second.out"
restored="$(grep '^report: ' "$work/second.out" | head -n 1)"
[ "$restored" = "$saved" ] || fail "restored state differs: $restored"
if grep '^box: ' "$work/second.out" | grep -qvx 'box: Exit: OK to Exit Stellaro?'; then
  fail "the second start reported a failure"
fi
grep -qx 'box: Exit: OK to Exit Stellaro?' "$work/second.out" || fail "the second exit was not confirmed"
# A script step that cannot be done (the main window's command while a side
# window is open) ends the program with exit code 3, without saving.
printf 'ready\nopen stars\nview horizon\n' >"$work/blocked.play"
before="$(cat "$hive")"
play third "$work/blocked.play"
[ "$rc" -eq 3 ] || fail "a failed script step ended with $rc, not 3"
grep -q 'play: line 3: a window is open in front of the main window' "$work/third.err" ||
  fail "the failed step was not reported"
[ "$(cat "$hive")" = "$before" ] || fail "a failed script changed the settings"
# A second start on the same settings while the first runs: it brings the
# first window to the front, says so and ends at once without touching the
# settings; the first goes on. The lock file the first leaves behind blocks
# no later start (the reload run below).
printf 'ready\nwait 5000\nanswer ok\nexit\n' >"$work/long.play"
timeout 120 "$program" --play "$work/long.play" >"$work/long.out" 2>"$work/long.err" &
first_pid=$!
for _ in $(seq 1 200); do
  grep -qx 'first sky shown' "$work/long.out" 2>/dev/null && break
  sleep 0.1
done
grep -qx 'first sky shown' "$work/long.out" || fail "the first of two starts showed no sky"
before="$(cat "$hive")"
play again "$work/long.play" 20
[ "$rc" -eq 1 ] || fail "a second start on the same settings ended with $rc, not 1"
grep -q 'Stellaro is already running.*its window was brought to the front' "$work/again.err" ||
  fail "the second start did not bring the first window to the front"
grep -q 'first sky shown' "$work/again.out" && fail "the second start ran a sky of its own"
[ "$(cat "$hive")" = "$before" ] || fail "the second start changed the settings"
wait "$first_pid" || fail "the first of two starts ended with $?"
grep -q 'another start asked for this window' "$work/long.err" ||
  fail "the first start did not hear the second"
[ -e "$hive.instance" ] || fail "no lock file beside the settings"

# Without the lock (here a link planted at its name) the program does not
# run on the settings: it says why and which file, and ends with 1.
mv "$hive.instance" "$hive.instance.kept"
ln -s /nonexistent/lock "$hive.instance"
before="$(cat "$hive")"
play nolock "$work/long.play" 20
[ "$rc" -eq 1 ] || fail "a start without the lock ended with $rc, not 1"
grep -q "the lock on the settings cannot be taken ($hive.instance: " "$work/nolock.err" ||
  fail "the start without the lock did not say why"
grep -q 'first sky shown' "$work/nolock.out" && fail "the start without the lock ran a sky"
[ "$(cat "$hive")" = "$before" ] || fail "the start without the lock changed the settings"
rm "$hive.instance"
mv "$hive.instance.kept" "$hive.instance"

# Keys, wheel and pinch.
play_ok keys "$scripts/keys.play"
keys="$(grep '^report: ' "$work/keys.out" | sed 's/.*view=\([0-9]\).* sky=\([0-9]*\):\([0-9,]*\) .*/\1 \2 \3/')"
zooms="$(echo "$keys" | cut -d' ' -f1,2 | tr '\n' ';')"
[ "$zooms" = "3 6;3 7;3 6;3 6;0 6;" ] || fail "keys, wheel and pinch gave views and zooms '$zooms'"
[ "$(echo "$keys" | sed -n 3p)" != "$(echo "$keys" | sed -n 4p)" ] || fail "the arrows did not pan"

# A catalogue reload keeps the figures, the zodiac symbols, the ticks and the marks.
play_ok reload "$scripts/reload.play"
grep '^report: ' "$work/reload.out"
[ "$(grep -c '^report: ' "$work/reload.out")" -eq 2 ] || fail "the reload run did not report twice"
before_reload="$(grep '^report: ' "$work/reload.out" | head -n 1)"
after_reload="$(grep '^report: ' "$work/reload.out" | tail -n 1)"
[ "$before_reload" = "$after_reload" ] || fail "the reload lost choices made on the tables"
case "$before_reload" in
  *" zodiac=1 constellations=88 figures=49 "*" ticked=0 "*) ;;
  *) fail "the reload run's choices were not made" ;;
esac

# A settings file without keys the program needs (here only its version
# line, as a release that adds keys finds every user's file) gets them from
# the template and keeps what it has: no box, nothing set aside, the sky
# shown, and the keys saved at the exit.
printf 'Windows Registry Editor Version 5.00\n' >"$hive"
printf 'ready\nreport\nanswer ok\nexit\n' >"$work/upgrade.play"
play_ok upgrade "$work/upgrade.play"
! grep -q '^box: Stellaro: ' "$work/upgrade.out" || fail "the file without its keys gave a box"
grep -qx 'first sky shown' "$work/upgrade.out" || fail "no sky from the file without its keys"
! compgen -G "$hive.damaged-*" >/dev/null || fail "the file without its keys was set aside"
grep -q '^\[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Files\]' "$hive" ||
  fail "the template's keys were not added to the settings"

# Charts to files, with no display: a PNG of the window's size and an SVG at
# twice it; the settings are only read; bad options end with 2.
before="$(cat "$hive")"
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$program" render --view horizon \
  --date 21/12/2026 --time 22:00:00 --lat "51 28.9 N" --lon "0 0.2 W" -o "$work/chart.png" ||
  fail "render to PNG ended with $?"
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$program" render --view sky --zoom 1 \
  --size 480x536 --night -o "$work/chart.svg" || fail "render to SVG ended with $?"
head -c 8 "$work/chart.png" | od -An -c | grep -q 'P   N   G' || fail "the PNG is no PNG"
grep -q '<svg xmlns="http://www.w3.org/2000/svg" width="480" height="536"' "$work/chart.svg" ||
  fail "the SVG has not the size asked for"
[ "$(grep -c 'class="star"' "$work/chart.svg")" -gt 100 ] || fail "the SVG holds no stars"
[ "$(cat "$hive")" = "$before" ] || fail "render changed the settings"
XDG_CONFIG_HOME="$work/fresh" "$program" render -o "$work/fresh.png" || fail "render ended with $?"
[ ! -e "$work/fresh" ] || fail "render without settings made a settings file"
set +e
"$program" render --view moon -o "$work/x.png" 2>"$work/badrender.err"
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a bad render option ended with $rc, not 2"
grep -q -- '--view takes' "$work/badrender.err" || fail "the bad option was not explained"
echo "installed program: first start, restored settings, reload and render as expected"
