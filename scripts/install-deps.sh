#!/usr/bin/env bash
# Installs the Debian packages fishtank needs, when missing:
#   scripts/install-deps.sh             to build and run it on Linux
#   scripts/install-deps.sh --package   and to make its Debian package
#   scripts/install-deps.sh --windows   and to build fishtank.exe and its .msi and run them under Wine
#   scripts/install-deps.sh --web       and to build the web page (emscripten) and serve it
#   scripts/install-deps.sh --tests     everything, for scripts/test.sh
# Run as root, or as a user who may use sudo.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev
  libgtest-dev libgmock-dev
  xvfb xdotool x11-utils x11-apps xfonts-base openbox imagemagick
  libx11-dev libxext-dev libxtst-dev libpng-dev
  libwayland-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
)
# The Debian package: cpack works its dependencies out with dpkg-shlibdeps and finds
# the binaries with file.
packaging=(dpkg-dev file)
# The Windows build: mingw-w64 makes fishtank.exe, wixl its installer, and Wine runs
# both here. Wine's Direct3D draws through OpenGL, on Mesa's software renderer where
# there is no GPU, and its X11 driver loads the X extension libraries it uses at run time.
windows=(
  g++-mingw-w64-x86-64-posix wixl wine64
  libgl1 libglx-mesa0 libgl1-mesa-dri
  libxrender1 libxrandr2 libxcursor1 libxi6 libxinerama1 libxcomposite1 libxfixes3 libxxf86vm1
)
# The web build: emscripten compiles to WebAssembly and runs its tools under node (the
# machine's, or Debian's, which it brings); the page's tests drive Chromium.
web=(emscripten)
web_tests=(chromium)
# Their node packages come through npm, which a node from elsewhere than Debian brings
# along; Debian's npm would replace that node with its own.
command -v npm >/dev/null || web_tests+=(npm)
case "${1:-}" in
  "") ;;
  --package)
    packages+=("${packaging[@]}")
    ;;
  --tests)
    packages+=("${web[@]}" "${web_tests[@]}")
    packages+=(clang libclang-rt-14-dev valgrind libpixman-1-dev libxdamage-dev libsdl2-tests libbenchmark-dev gnuplot-nox linux-perf)
    # The sources of the locale the tests of regional settings make for themselves
    # (tests/platform), the checker of the scripts (tests/scripts), and the load that
    # repeated runs of the tests are tried under (docs/testing.md).
    packages+=(locales shellcheck stress-ng)
    # The Wayland desktop the tests show the program on (scripts/weston.sh).
    packages+=(weston)
    # The package and what checks it: lintian and the desktop entry's validator.
    packages+=("${packaging[@]}" lintian desktop-file-utils)
    # GoogleTest's sources, built for Windows, and the 32-bit compiler that checks
    # the headers of 32-bit Windows.
    packages+=(googletest g++-mingw-w64-i686-posix "${windows[@]}")
    ;;
  --windows)
    packages+=("${windows[@]}")
    ;;
  --web)
    packages+=("${web[@]}")
    ;;
  *)
    echo "usage: scripts/install-deps.sh [--package | --windows | --web | --tests]" >&2
    exit 2
    ;;
esac

# As root the commands run as they are, otherwise through sudo, which passes them no
# environment of the caller's.
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
