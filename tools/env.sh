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
# finds go to a corpus in the build folder, never into the sources.
run_fuzzers() {
  local seconds=$1 status=0
  for target in "$BUILD"/native/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    local name
    name=$(basename "$target")
    mkdir -p "$BUILD/fuzz-corpus/$name" "$BUILD/fuzz-crashes/$name"
    echo "Fuzzing $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$BUILD/fuzz-crashes/$name/" \
        "$BUILD/fuzz-corpus/$name" "$ROOT/tests/fixtures/fuzz/$name" >"$BUILD/fuzz-corpus/$name.log" 2>&1; then
      echo "  $name failed; its log:"
      tail -n 40 "$BUILD/fuzz-corpus/$name.log"
      status=1
    fi
  done
  return $status
}

# Configures and builds the 64-bit tree (everything, tests included) and the 32-bit tree.
build_all() {
  cmake -G Ninja -S "$ROOT" -B "$BUILD/x64" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIST_DIR="$BUILD/dist" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-x86_64.cmake" >/dev/null
  cmake --build "$BUILD/x64" -j "$(nproc)"
  cmake -G Ninja -S "$ROOT" -B "$BUILD/x86" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_TESTS=OFF -DDIST_DIR="$BUILD/dist" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-i686.cmake" >/dev/null
  cmake --build "$BUILD/x86" -j "$(nproc)"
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
}
