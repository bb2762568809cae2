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

# A Wine prefix of the build's own, made once; Japanese glyphs linked into its UI font.
make_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix in $WINEPREFIX"
    "$WINE" wineboot -i >/dev/null 2>&1 || true
    "$WINESERVER" -w
    "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma /t REG_MULTI_SZ \
      /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK JP' /f >/dev/null 2>&1 || true
    "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v 'MS Shell Dlg' /t REG_MULTI_SZ \
      /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK JP' /f >/dev/null 2>&1 || true
    # The programs draw in Meiryo, which Linux does not have: Noto's Japanese face stands in.
    "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Meiryo /t REG_SZ /d 'Noto Sans CJK JP' /f \
      >/dev/null 2>&1 || true
    "$WINESERVER" -w
  fi
}
