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

# Background jobs that run at most TARVIK_TEST_JOBS at a time:
#   tarvik_pool_run LOG COMMAND [ARGUMENT...]
# starts COMMAND (a program or a shell function; variables set before tarvik_pool_run reach it) once fewer jobs run,
# its output and errors to LOG, and tarvik_pool_wait waits for them all. Each job writes its exit status to a file of
# its own as it ends: the shell forgets a finished child's status once it hands the child's process id to a new
# child, and a long run goes round all the process ids before it waits. For the same reason a job's process id does
# not say whether it still runs (the id of a job killed before it wrote its status may belong to another process by
# then): each job's shell holds a lock on a file of its own from before it starts until it ends, and nothing else
# holds it, so the lock comes free when that shell is gone, however it ended.
TARVIK_POOL=()
TARVIK_POOL_DIR=""

tarvik_pool_run() {
    local log="$1" held
    shift
    tarvik_pool_slot
    if [ -z "$TARVIK_POOL_DIR" ]; then
        TARVIK_POOL_DIR="$(mktemp -d "${TMPDIR:-/tmp}/tarvik-pool.XXXXXX")"
    fi
    local status="$TARVIK_POOL_DIR/${#TARVIK_POOL[@]}"
    # Taken here, before the job's shell starts, so that the job never looks ended before it has begun; the job's
    # shell inherits it, and the command does not, so that what the command leaves running cannot keep it.
    exec {held}>"$status.lock"
    flock -x "$held"
    (
        code=0
        # In a background process of its own, as in the script's background: a shell function keeps the script's
        # errexit (a status taken with || would switch it off inside the function) and may end with exit.
        "$@" {held}>&- >"$log" 2>&1 &
        wait "$!" || code=$?
        # Renamed into place, so that a status file is never seen half written.
        echo "$code" >"$status.part"
        mv "$status.part" "$status"
    ) &
    TARVIK_POOL+=("$!")
    exec {held}>&-
}

# Whether the job at this place of the pool is still running: it has written no status and its shell still holds its
# lock. A job that is gone without a status file was killed.
tarvik_pool_running() {
    [ ! -e "$TARVIK_POOL_DIR/$1" ] && ! flock -n "$TARVIK_POOL_DIR/$1.lock" true
}

# Returns once fewer than TARVIK_TEST_JOBS jobs of the pool run.
tarvik_pool_slot() {
    local limit running index
    limit="$(tarvik_test_jobs)"
    while :; do
        running=0
        for index in "${!TARVIK_POOL[@]}"; do
            if tarvik_pool_running "$index"; then
                running=$((running + 1))
            fi
        done
        [ "$running" -lt "$limit" ] && return 0
        sleep 0.2
    done
}

# Waits for every job of the pool and empties it; fails when any of them failed or was killed.
tarvik_pool_wait() {
    local failed=0 index code
    for index in "${!TARVIK_POOL[@]}"; do
        while tarvik_pool_running "$index"; do
            sleep 0.2
        done
        code=""
        if [ -e "$TARVIK_POOL_DIR/$index" ]; then
            read -r code <"$TARVIK_POOL_DIR/$index" || true
        fi
        [ "$code" = 0 ] || failed=1
    done
    if [ -n "$TARVIK_POOL_DIR" ]; then
        rm -rf "$TARVIK_POOL_DIR"
    fi
    TARVIK_POOL=()
    TARVIK_POOL_DIR=""
    return "$failed"
}
