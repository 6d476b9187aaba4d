#!/usr/bin/env bash
# Installs the Debian packages Loopstage needs, when any is missing. Three sets:
#   scripts/install-deps.sh             what building, running and testing need (`make run`, `make test`)
#   scripts/install-deps.sh --playtest  that and the play-test's (`make playtest`, CI)
#   scripts/install-deps.sh --dev       all of it and the developer extras (`make fuzz`, `make bench`)
# Idempotent and quiet when everything is already there; works as root or through sudo.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libcairo2-dev libsndfile1-dev libaubio-dev libtweeny-dev libglib2.0-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev
  libssl-dev libcurl4-openssl-dev libebur128-dev libutfcpp-dev libjpeg-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
  openjdk-17-jdk-headless
  # tests (the benchmarks are built with everything else)
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-droid-fallback
  # the package and its checks (the install test)
  help2man lintian desktop-file-utils appstream
  # make tidy (a step of CI)
  clang-tidy python3
)
developer_extras=(
  # make fuzz: libFuzzer
  clang libclang-rt-14-dev
  # make bench: the mixer benchmark's reference
  libsdl2-mixer-dev
  # scripts/longest-functions.py: clang's parser for Python
  python3-clang-14
)
playtest=(
  # the play-test in a real window (tools/playtest): a virtual display, X input, screenshots
  # and their pixels, the sound's figures; taskset (util-linux) holds CI's run to two cores;
  # gdb keeps the stacks of a game that hangs
  xvfb xauth xdotool imagemagick sox x11-utils python3 python3-numpy util-linux gdb
)

case "${1:-}" in
  "") ;;
  --playtest) packages+=("${playtest[@]}") ;;
  --dev) packages+=("${playtest[@]}" "${developer_extras[@]}") ;;
  *) echo "usage: $0 [--playtest | --dev]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "install-deps: missing packages and not root; install them: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
