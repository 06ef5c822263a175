#!/usr/bin/env bash
# Shared set-up for ./play and ./test: make sure the Debian packages the build
# needs are present, installing the missing ones when we are root.
# Usage: source tools/deps.sh; holdout_deps [extra packages...]

HOLDOUT_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache lld
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libepoxy-dev libglm-dev libstb-dev
  libsqlite3-dev libssl-dev libspdlog-dev nlohmann-json3-dev
  libbullet-dev librecast-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
)

holdout_missing_packages() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]}"
}

holdout_deps() {
  local missing
  missing=$(holdout_missing_packages "${HOLDOUT_PACKAGES[@]}" "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run: sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing: $missing" >&2
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get install -y -qq $missing >/tmp/holdout-apt.log 2>&1; then
    apt-get update -qq >>/tmp/holdout-apt.log 2>&1
    apt-get install -y -qq $missing >>/tmp/holdout-apt.log 2>&1 || {
      echo "apt-get install failed; see /tmp/holdout-apt.log" >&2; tail -20 /tmp/holdout-apt.log >&2; exit 1; }
  fi
}

# Configure (once) and build one configuration.
# holdout_build BUILD_DIR BUILD_TYPE [cmake args...]
holdout_build() {
  local dir=$1 type=$2; shift 2
  local launcher=()
  # ccache speeds up rebuilds on a developer's machine; CI builds a clean
  # clone from scratch and takes nothing from a cache it cannot vouch for.
  if [ -z "${CI:-}" ] && command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$HOLDOUT_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@" >/dev/null || exit 1
  fi
  cmake --build "$dir" --parallel "$(nproc)" -- -k 0 | grep -vE '^\[[0-9]+/[0-9]+\] ' || true
  [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "build failed" >&2; exit 1; }
}
