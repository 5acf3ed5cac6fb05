# The browser side of the web build's checks: playwright-core from npm, kept in build/web-tools, and the system's
# Chromium. Sourced after setup.sh.

# Installs playwright-core when missing and exports TARVIK_WEB_TOOLS and TARVIK_CHROMIUM for the .mjs scripts.
tarvik_web_browser() {
    local tools="$TARVIK_ROOT/build/web-tools"
    if [ ! -d "$tools/node_modules/playwright-core" ]; then
        echo "tarvik: installing playwright-core into build/web-tools"
        mkdir -p "$tools"
        npm install --silent --no-audit --no-fund --prefix "$tools" playwright-core@1.49.1 >/dev/null
    fi
    export TARVIK_WEB_TOOLS="$tools"
    export TARVIK_CHROMIUM="${TARVIK_CHROMIUM:-$(command -v chromium || echo /usr/bin/chromium)}"
}

# Serves the page of build/web on 127.0.0.1 as scripts/web --serve does: its own files only, compressed. Runs on
# Debian's Python, which has the packages of scripts/web-packages.txt (brotli) whatever else comes first on the PATH.
# Arguments: the port, then the server's own (--also FOLDER). The server takes the shell's place, so that the process
# started in the background is the server itself, and stopping it stops the server.
tarvik_web_serve() {
    local port="$1"
    shift
    exec /usr/bin/python3 "$TARVIK_ROOT/scripts/lib/web-serve.py" "$TARVIK_ROOT/build/web" "$port" "$@"
}

# Serves the page on a free port of 127.0.0.1 in the background; sets TARVIK_WEB_URL and TARVIK_WEB_SERVER (its
# process, for the caller to stop). Arguments go to the server (--also FOLDER).
tarvik_web_serve_background() {
    local port
    port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    tarvik_web_serve "$port" "$@" >/dev/null 2>&1 &
    TARVIK_WEB_SERVER=$!
    TARVIK_WEB_URL="http://127.0.0.1:$port/"
    local waited=0
    until python3 -c "import urllib.request; urllib.request.urlopen('$TARVIK_WEB_URL')" 2>/dev/null; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -lt 100 ] || return 1
    done
}
