#!/usr/bin/env bash
# Installs the Debian packages fishtank needs, when missing:
#   scripts/install-deps.sh             to build and run it
#   scripts/install-deps.sh --package   and to make its Debian package
#   scripts/install-deps.sh --tests     and to run every test
# Run as root, or as a user who may use sudo.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev
  libgtest-dev libgmock-dev
  xvfb xdotool x11-utils x11-apps xfonts-base openbox imagemagick
  libx11-dev libxext-dev libxtst-dev libpng-dev
  locales
)
packaging=(dpkg-dev file)
case "${1:-}" in
  "") ;;
  --package) packages+=("${packaging[@]}") ;;
  --tests)
    packages+=("${packaging[@]}" clang libclang-rt-14-dev valgrind libpixman-1-dev libxdamage-dev libsdl2-tests
               libbenchmark-dev gnuplot-nox lintian desktop-file-utils) ;;
  *) echo "usage: scripts/install-deps.sh [--package | --tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number-format tests show the rate in a German locale, whose decimal separator
# is a comma; Debian ships the locale's source but builds only those asked for.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Generating locale de_DE.UTF-8"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
