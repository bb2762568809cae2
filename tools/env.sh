# Shared settings of tools/test and tools/run (sourced).
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# SUITE_BUILD gives a build folder of its own (a second build tree beside the default one).
BUILD=${SUITE_BUILD:-$ROOT/build}
export WINEPREFIX=$BUILD/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

# Configures and builds the native tree: the pure core with the sanitizers, and its fuzzers.
build_native() {
  CC=clang CXX=clang++ cmake -G Ninja -S "$ROOT" -B "$BUILD/native" -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$BUILD/native" -j "$(nproc)"
}

# Runs every fuzz target for the given number of seconds from its seed corpus; the inputs it
# finds go to a corpus in the build folder, never into the sources. FUZZ_JOBS targets run at a
# time (default 1). Prints each target's coverage (edges reached of the edges built in, and
# libFuzzer's features) and executions when it ends.
run_fuzzers() {
  local seconds=$1 jobs=${FUZZ_JOBS:-1} status=0 running=0 target name
  rm -f "$BUILD"/fuzz-corpus/*.failed
  for target in "$BUILD"/native/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    if ((running >= jobs)); then
      wait -n || true
      running=$((running - 1))
    fi
    name=$(basename "$target")
    mkdir -p "$BUILD/fuzz-corpus/$name" "$BUILD/fuzz-crashes/$name"
    echo "Fuzzing $name for ${seconds}s"
    fuzz_one "$target" "$seconds" &
    running=$((running + 1))
  done
  wait || true
  for target in "$BUILD"/native/fuzz/*_fuzz; do
    [ -e "$BUILD/fuzz-corpus/$(basename "$target").failed" ] && status=1
  done
  return $status
}

# One fuzz target (run_fuzzers): its run, then its figures from its log, or the log's end if it
# found a fault.
fuzz_one() {
  local target=$1 seconds=$2 name log
  name=$(basename "$target")
  log=$BUILD/fuzz-corpus/$name.log
  if "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$BUILD/fuzz-crashes/$name/" \
      "$BUILD/fuzz-corpus/$name" "$ROOT/tests/fixtures/fuzz/$name" >"$log" 2>&1; then
    awk -v name="$name" '
      /^INFO: Loaded .* inline 8-bit counters/ { s = $0; sub(/^[^(]*\(/, "", s); built += s }
      / cov: / { for (i = 1; i < NF; i++) { if ($i == "cov:") cov = $(i + 1); if ($i == "ft:") ft = $(i + 1); if ($i == "corp:") corp = $(i + 1) } }
      /^stat::number_of_executed_units:/ { runs = $2 }
      /^Done [0-9]+ runs in / { time = $5 }
      END { printf "  %s: %s of %s edges, %s features, corpus %s, %s executions in %s s\n", name, cov, built, ft, corp, runs, time }' "$log"
  else
    {
      echo "  $name failed; its log:"
      tail -n 40 "$log"
    } | flock "$BUILD/fuzz-corpus" cat
    : >"$BUILD/fuzz-corpus/$name.failed"
  fi
}

configure_x64() {
  cmake -G Ninja -S "$ROOT" -B "$BUILD/x64" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIST_DIR="$BUILD/dist" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-x86_64.cmake" >/dev/null
}

configure_x86() {
  cmake -G Ninja -S "$ROOT" -B "$BUILD/x86" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_TESTS=OFF -DDIST_DIR="$BUILD/dist" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-i686.cmake" >/dev/null
}

# Configures and builds the 64-bit tree (everything, tests included) and the 32-bit tree.
build_all() {
  configure_x64
  cmake --build "$BUILD/x64" -j "$(nproc)"
  configure_x86
  cmake --build "$BUILD/x86" -j "$(nproc)"
}

# True when this machine runs 32-bit Windows programs (a 32-bit Wine loader that starts).
runs_32bit() {
  /usr/lib/wine/wine --version >/dev/null 2>&1
}

# Builds what tools/run and tools/try run, and nothing else: the 64-bit programs of the folder
# that ships (build/dist), the stand-in drive library, the 64-bit build of the memory tester and
# the desktop keeper; and the 32-bit memory tester, so that build/dist is the whole folder that
# ships even where this machine cannot run it.
build_ship() {
  configure_x64
  cmake --build "$BUILD/x64" -j "$(nproc)" --target dist diskprobe_standin Cellwatch64 desktopkeeper
  configure_x86
  cmake --build "$BUILD/x86" -j "$(nproc)" --target dist
}

# The memory tester that runs here under its shipped name: the 64-bit build of the same sources
# where 32-bit programs do not run. $1: the folder to put it in.
runnable_memory_tester() {
  if ! runs_32bit && [ -f "$BUILD/x64/tests/Cellwatch64.exe" ]; then
    cp "$BUILD/x64/tests/Cellwatch64.exe" "$1/Cellwatch.exe"
    echo "No 32-bit Wine here: Cellwatch.exe in $1 is the 64-bit build of the memory tester."
  fi
}

# A Wine prefix of the build's own, made once, with its fonts set for both code pages the tests
# run in (1252 and, with LC_ALL=ja_JP.UTF-8, 932).
#
# Wine keeps some fonts per ANSI code page: whenever a program starts under another code page than
# the one before it, Wine writes them again (FontSubstitutes "MS Shell Dlg" becomes "MS UI Gothic"
# or "Tahoma", the FontLink of Tahoma its own list of Windows fonts, and more) and records the code
# page in HKCU\Software\Wine\Fonts "Codepages". Neither Tahoma nor MS UI Gothic is installed
# here, so after a Japanese run the dialogs' font fell back to DejaVu Sans, smaller and without
# Japanese glyphs. Replacements are never written again: Tahoma, MS UI Gothic and Meiryo (the
# programs' own face) all become Noto's Japanese face, whatever the code page. Both code pages
# then write their fonts once here, so that the first test finds the prefix as every later one.
make_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix in $WINEPREFIX"
    "$WINE" wineboot -i >/dev/null 2>&1 || true
    "$WINESERVER" -w
  fi
  if ! grep -q '^"MS UI Gothic"="Noto Sans CJK JP"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    echo "Setting the fonts of the Wine prefix"
    local face
    for face in Meiryo Tahoma 'MS UI Gothic'; do
      LC_ALL=ja_JP.UTF-8 "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
        /d 'Noto Sans CJK JP' /f >/dev/null 2>&1 || true
    done
    # Back to the code page the tests start in.
    "$WINE" reg query 'HKCU\Software\Wine\Fonts' >/dev/null 2>&1 || true
    "$WINESERVER" -w
  fi
  make_prefix_without_meiryo
}

# A second prefix, for the tests of captions on a Windows that lacks the programs' face (a WinPE
# or a plain install may have no Meiryo): a copy of the prefix without the replacement for Meiryo,
# so that Wine selects another face for it, as Windows' font mapper does (in English DejaVu Sans,
# wider than Meiryo's stand-in). tools/without-meiryo runs a test in it.
NO_MEIRYO_PREFIX=$BUILD/wineprefix-nomeiryo
make_prefix_without_meiryo() {
  if [ -f "$NO_MEIRYO_PREFIX/user.reg" ] && ! grep -q '^"Meiryo"=' "$NO_MEIRYO_PREFIX/user.reg"; then
    return 0
  fi
  echo "Making the Wine prefix without Meiryo in $NO_MEIRYO_PREFIX"
  rm -rf "$NO_MEIRYO_PREFIX"
  cp -a "$WINEPREFIX" "$NO_MEIRYO_PREFIX"
  WINEPREFIX=$NO_MEIRYO_PREFIX "$WINE" reg delete 'HKCU\Software\Wine\Fonts\Replacements' /v Meiryo /f \
    >/dev/null 2>&1 || true
  WINEPREFIX=$NO_MEIRYO_PREFIX "$WINESERVER" -w
  ! grep -q '^"Meiryo"=' "$NO_MEIRYO_PREFIX/user.reg"
}

# Slots for the end-to-end tests: each a copy of the prefix with its own wineserver and its own
# Xvfb display, handed out by CTest as resources (tools/e2e-slot runs a test in its slot).
export E2E_SLOTS_DIR=$BUILD/e2e-slots

# Starts an Xvfb display of its own number (Xvfb picks a free one itself) in the background;
# prints the display and leaves the server's process id in the named file.
start_display() {
  local pidfile=$1 fifo number
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  echo $! >"$pidfile"
  number=""
  read -r -t 30 number <"$fifo" || true
  rm -f "$fifo"
  [ -n "$number" ] || return 1
  echo ":$number"
}

# Starts the desktop keeper in the prefix of WINEPREFIX, output to /dev/null, and waits for the
# desktop with a first program. $1: the wine program.
start_desktop_keeper() {
  if [ -f "$BUILD/x64/tests/desktopkeeper.exe" ]; then
    setsid "$1" "$BUILD/x64/tests/desktopkeeper.exe" >/dev/null 2>&1 </dev/null &
  fi
  "$1" cmd /c exit >/dev/null 2>&1 </dev/null || true
}

# Makes n slots from the prefix (made and at rest) and writes the CTest resource file.
start_e2e_slots() {
  local n=$1 k pids=()
  stop_e2e_slots
  rm -rf "$E2E_SLOTS_DIR"
  mkdir -p "$E2E_SLOTS_DIR"
  for ((k = 0; k < n; k++)); do
    (
      dir=$E2E_SLOTS_DIR/$k
      mkdir -p "$dir"
      cp -a "$WINEPREFIX" "$dir/wineprefix" || exit 1
      display=$(start_display "$dir/xvfb.pid") || { echo "No Xvfb display for slot $k" >&2; exit 1; }
      echo "$display" >"$dir/display"
      export WINEPREFIX=$dir/wineprefix DISPLAY=$display
      "$WINESERVER" -p >/dev/null 2>&1 </dev/null
      # Wine's desktop process starts with the first program and must see the slot's display. The
      # keeper holds it for the slot's life: started anew by a test, it would hold the test's
      # output open (tests/helpers/desktopkeeper).
      start_desktop_keeper "$WINE"
    ) &
    pids+=($!)
  done
  local status=0 pid
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  local slots=""
  for ((k = 0; k < n; k++)); do
    [ -s "$E2E_SLOTS_DIR/$k/display" ] || status=1
    slots+="${slots:+, }{\"id\": \"$k\", \"slots\": 1}"
  done
  echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"e2e_slot\": [$slots]}]}" \
    >"$E2E_SLOTS_DIR/resources.json"
  return $status
}

# Ends the slots' wineservers and displays (only those that start_e2e_slots started) and removes
# their prefixes.
stop_e2e_slots() {
  local dir pid
  for dir in "$E2E_SLOTS_DIR"/*/; do
    if [ -d "$dir/wineprefix" ]; then
      WINEPREFIX=$dir/wineprefix "$WINESERVER" -k 2>/dev/null
      WINEPREFIX=$dir/wineprefix "$WINESERVER" -w 2>/dev/null
      rm -rf "$dir/wineprefix"
    fi
    if [ -f "$dir/xvfb.pid" ]; then
      pid=$(cat "$dir/xvfb.pid")
      grep -qs Xvfb "/proc/$pid/cmdline" && kill "$pid" 2>/dev/null
      rm -f "$dir/xvfb.pid"
    fi
  done
  return 0
}
