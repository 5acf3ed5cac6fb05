#!/usr/bin/env bash
# scripts/test --web: the rules' tests built to WebAssembly and run under node, then the scenarios below and the online
# scenario (against the desktop build's stand-in server, the invite code typed in the page's own prompt) played in the
# web build's page in headless Chromium, side by side, each checked as scripts/scenario checks the desktop's. Reports,
# screenshots and the page's console go to build/scenarios/web/NAME; the page's own pictures (loading, a failure, the
# game) in both languages to build/scenarios/web/page. The browser's HTTP client and WebSocket are checked against the
# stand-in server too.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
source "$(dirname "$0")/web-browser.sh"
# The scenarios played in the browser, one a line: the name, then any switches.
scenarios=(
    duel
    hotseat
    daily
    "keyboard -tarvik-page-taps"
)
status=0
"$TARVIK_ROOT/scripts/web" --test-core || status=1
"$TARVIK_ROOT/scripts/web"
# The browser's HTTP client and WebSocket on a test page of their own, built beside the game.
cmake --build "$TARVIK_ROOT/build/web" --target net_transport_test -- ${TARVIK_BUILD_JOBS:+-j "$TARVIK_BUILD_JOBS"} \
    >/dev/null
tarvik_web_browser
tarvik_web_serve_background
trap 'kill "$TARVIK_WEB_SERVER" 2>/dev/null || true' EXIT
out="$TARVIK_ROOT/build/scenarios/web"
mkdir -p "$out"
pids=()
for entry in "${scenarios[@]}"; do
    read -r -a words <<<"$entry"
    node "$TARVIK_ROOT/scripts/lib/web-scenario.mjs" "$TARVIK_WEB_URL" "$out/${words[0]}" "${words[@]}" \
        >"$out/${words[0]}.out" 2>&1 &
    pids+=("$!")
done
node "$TARVIK_ROOT/scripts/lib/web-page-check.mjs" "$TARVIK_WEB_URL" "$out/page" >"$out/page.out" 2>&1 &
pids+=("$!")
# The online scenario: the page served by the desktop build's stand-in server, which signs the browser in with its
# cookie and plays the automated opponent.
tarvik_build release tarvik_web_standin >/dev/null
origin="$(mktemp)"
"$TARVIK_ROOT/build/release/tarvik_web_standin" --page "$TARVIK_ROOT/build/web" --origin-out "$origin" \
    >"$out/standin.log" 2>&1 &
standin=$!
trap 'kill "$TARVIK_WEB_SERVER" "$standin" 2>/dev/null || true; rm -f "$origin"' EXIT
for _ in $(seq 100); do
    [ -s "$origin" ] && break
    sleep 0.1
done
"$TARVIK_ROOT/tests/web/run-in-browser" transport "$TARVIK_ROOT/build/web" "$TARVIK_ROOT/build/release" 2>&1 |
    sed 's/^/web transport: /' >"$out/transport.out" &
pids+=("$!")
TARVIK_WEB_SIGN_IN=1 node "$TARVIK_ROOT/scripts/lib/web-scenario.mjs" "$(cat "$origin")/index.html" "$out/online" online \
    -tarvik-online-page-prompt \
    >"$out/online.out" 2>&1 &
pids+=("$!")
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
for entry in "${scenarios[@]}" page transport online; do
    read -r -a words <<<"$entry"
    cat "$out/${words[0]}.out"
    rm -f "$out/${words[0]}.out"
done
exit "$status"
