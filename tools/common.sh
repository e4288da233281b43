# Shared by ./run and ./test: installs what a fresh Debian 12 machine lacks and builds.
# Sourced, not run.

VARNEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Everything the build, the tests and the benchmarks need (locales: the sources from which a
# test makes a locale with a decimal comma; libgd, Cairo, SDL2 and AGG: the peer libraries
# that the measured run holds the program's own rasteriser against; Xvfb and xdotool: a test
# that starts the window on a display of its own and clicks its Exit; lld: the linker that
# shuffles a layout's functions).
VARNEL_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins libgtest-dev libgmock-dev
                 libbenchmark-dev fonts-dejavu-core desktop-file-utils locales help2man
                 libgd-dev libcairo2-dev libsdl2-dev libagg-dev xvfb xdotool lld git jq)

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

# varnel_build PRESET [CMAKE_BUILD_ARGS...]: configures with one of CMakePresets.json's
# presets and builds incrementally; the arguments go to the build (--target NAME, say).
varnel_build() {
    local preset=$1
    shift
    (cd "$VARNEL_ROOT" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" "$@")
}
