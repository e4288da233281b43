# Shared by ./run and ./test: installs what a fresh Debian 12 machine lacks and builds.
# Sourced, not run.

VARNEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Everything the build, the tests and the benchmarks need (locales: the sources from which a
# test makes a locale with a decimal comma; libgd, Cairo, SDL2 and AGG: the peer libraries
# that the measured run holds the program's own rasteriser against; Xvfb and xdotool: a test
# that starts the window on a display of its own and clicks its Exit; lld: the linker that
# shuffles a layout's functions; Boost: the distributions and the integration of the statistics;
# git and jq: the bisection and the history of tools/).
VARNEL_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins libgtest-dev libgmock-dev
                 libbenchmark-dev fonts-dejavu-core desktop-file-utils locales help2man
                 libgd-dev libcairo2-dev libsdl2-dev libagg-dev libboost-dev xvfb xdotool lld git jq)

# Installs, non-interactively, those of the given Debian packages that are not installed.
varnel_install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing missing packages: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# varnel_tree_layout SEED: the tree at hand in the layout of SEED (docs/layouts.md), built in
# build/layout-SEED/, again only where the tree changed; prints the path of its varnel. Its
# build's output goes to standard error; a failure returns 1.
varnel_tree_layout() {
    local folder=$VARNEL_ROOT/build/layout-$1
    if [ ! -f "$folder/CMakeCache.txt" ]; then
        (cd "$VARNEL_ROOT" && cmake --preset default -B "$folder" -D VARNEL_LAYOUT_SEED="$1" \
            -D VARNEL_BUILD_TESTS=OFF -D VARNEL_BUILD_BENCHMARKS=OFF) >&2 || return 1
    fi
    cmake --build "$folder" --target varnel >&2 || return 1
    printf '%s\n' "$folder/app/varnel"
}

# varnel_build PRESET [CMAKE_BUILD_ARGS...]: configures with one of CMakePresets.json's
# presets and builds incrementally; the arguments go to the build (--target NAME, say).
varnel_build() {
    local preset=$1
    shift
    (cd "$VARNEL_ROOT" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" "$@")
}
