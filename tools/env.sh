# Shared settings of tools/test and tools/run (sourced).
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# SUITE_BUILD gives a build folder of its own (a second build tree beside the default one).
BUILD=${SUITE_BUILD:-$ROOT/build}
export WINEPREFIX=$BUILD/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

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
