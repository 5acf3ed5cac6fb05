# Shared set-up of the project's commands: finds the checkout and installs what the build needs.
# Sourced, not run.

TARVIK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$TARVIK_ROOT"

# Installs the Debian packages of scripts/packages.txt that are missing, saying which. Further lists (file names in
# scripts/) are installed as well: scripts/test adds the packages that only the tests use.
tarvik_install_packages() {
    local wanted missing=() lists=("$TARVIK_ROOT/scripts/packages.txt")
    for list in "$@"; do lists+=("$TARVIK_ROOT/scripts/$list"); done
    mapfile -t wanted < <(cat "${lists[@]}" | grep -vE '^\s*(#|$)')
    # A name that an installed package provides counts as installed: some distributions of Node.js bring npm along.
    local provided
    provided="$(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
        awk -F'|' '$1 ~ /^ii/ && $2 != "" {print $2}' | tr ',' '\n' | sed -E 's/^ *//; s/ *\(.*//; s/:.*//')"
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" &&
            ! grep -qxF "$pkg" <<<"$provided"; then
            missing+=("$pkg")
        fi
    done 2>/dev/null
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ ! -f /etc/debian_version ] || ! command -v apt-get >/dev/null; then
        echo "tarvik: these packages are missing and this is not a Debian system: ${missing[*]}" >&2
        echo "tarvik: install their equivalents, then run this again." >&2
        exit 1
    fi
    echo "tarvik: installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

# Configures and builds a preset; the remaining arguments are build targets.
tarvik_build() {
    local preset="$1"
    shift
    if [ ! -f "build/$preset/build.ninja" ]; then
        cmake --preset "$preset" >/dev/null
    fi
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build --preset "$preset" "${targets[@]}" -- ${TARVIK_BUILD_JOBS:+-j "$TARVIK_BUILD_JOBS"}
}
