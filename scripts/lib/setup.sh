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

# How many tests, and how many scenarios, run at once: TARVIK_TEST_JOBS, else one a core.
tarvik_test_jobs() {
    local jobs="${TARVIK_TEST_JOBS:-$(nproc)}"
    if [[ ! "$jobs" =~ ^[1-9][0-9]{0,3}$ ]]; then
        echo "tarvik: TARVIK_TEST_JOBS is a number of jobs from 1 to 9999, not \"$jobs\"" >&2
        return 2
    fi
    echo "$jobs"
}

# Background commands that run at most TARVIK_TEST_JOBS at a time. Each is started as
#   tarvik_pool_slot; COMMAND >LOG 2>&1 & tarvik_pool_add $!
# (a pipeline inside braces, so that $! is the whole job), and tarvik_pool_wait waits for them all.
TARVIK_POOL=()
tarvik_pool_slot() {
    local limit running count pid
    limit="$(tarvik_test_jobs)"
    while :; do
        running="$(jobs -rp)"
        count=0
        for pid in "${TARVIK_POOL[@]}"; do
            if grep -qxF "$pid" <<<"$running"; then
                count=$((count + 1))
            fi
        done
        [ "$count" -lt "$limit" ] && return 0
        sleep 0.2
    done
}

tarvik_pool_add() {
    TARVIK_POOL+=("$1")
}

# Waits for every command of the pool and empties it; fails when any of them failed.
tarvik_pool_wait() {
    local failed=0 pid
    for pid in "${TARVIK_POOL[@]}"; do
        wait "$pid" || failed=1
    done
    TARVIK_POOL=()
    return "$failed"
}
