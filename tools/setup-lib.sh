# Shared by the set-up commands (sourced, not run): installs what is missing and builds.

TROVA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TROVA_BUILD_X64=$TROVA_ROOT/build/x64
TROVA_BUILD_X86=$TROVA_ROOT/build/x86

TROVA_PACKAGES=(cmake make googletest g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
                wine64 wine64-tools xvfb x11-apps imagemagick xdotool socat python3)

ensure_packages() {
  local missing=() p
  for p in "${TROVA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# configure_and_build <build-dir> <arch> [cmake options...]
configure_and_build() {
  local dir=$1 arch=$2
  shift 2
  cmake -S "$TROVA_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TROVA_ROOT/cmake/toolchain-$arch-w64-mingw32.cmake" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
