#!/usr/bin/env bash
# scripts/test --web: the rules' tests built to WebAssembly and run under node, then the scenarios below and the online
# scenario (against the desktop build's stand-in server, the invite code typed in the page's own prompt) played in the
# web build's page in headless Chromium, side by side (TARVIK_TEST_JOBS at a time), each checked as scripts/scenario
# checks the desktop's. Reports, screenshots and the page's console go to build/scenarios/web/NAME; the page's own
# pictures (loading, a failure, the game) in both languages to build/scenarios/web/page, and at a phone's size (held
# sideways and upright, and the controls guide on a touch screen) to build/scenarios/web/phone and
# guide-phone-LANGUAGE, the display panel's full-screen button tapped on a phone to build/scenarios/web/fullscreen, a
# quick touch on a lit cell at two phones' sizes to celltap-SIZE-LANGUAGE, and the game's own sign-in, which leaves
# the page and comes back to the hub, to build/scenarios/web/signin. The browser's HTTP client and WebSocket are
# checked against the stand-in server too, and the page's fonts and what scripts/web --serve hands out (the
# download's size as served).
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
# The page's fonts have a glyph for every character the game draws.
ctest --preset web -L '^web_page$' || status=1
# The browser's HTTP client and WebSocket on a test page of their own, built beside the game.
cmake --build "$TARVIK_ROOT/build/web" --target net_transport_test -- ${TARVIK_BUILD_JOBS:+-j "$TARVIK_BUILD_JOBS"} \
    >/dev/null
tarvik_web_browser
tarvik_web_serve_background
trap 'kill "$TARVIK_WEB_SERVER" 2>/dev/null || true' EXIT
out="$TARVIK_ROOT/build/scenarios/web"
mkdir -p "$out"
for entry in "${scenarios[@]}"; do
    read -r -a words <<<"$entry"
    tarvik_pool_run "$out/${words[0]}.out" \
        node "$TARVIK_ROOT/scripts/lib/web-scenario.mjs" "$TARVIK_WEB_URL" "$out/${words[0]}" "${words[@]}"
done
tarvik_pool_run "$out/page.out" node "$TARVIK_ROOT/scripts/lib/web-page-check.mjs" "$TARVIK_WEB_URL" "$out/page"
tarvik_pool_run "$out/serve.out" \
    node "$TARVIK_ROOT/scripts/lib/web-serve-check.mjs" "$TARVIK_WEB_URL" "$TARVIK_ROOT/build/web"
# The page and the controls guide in a phone's browser, in both languages.
tarvik_pool_run "$out/phone.out" node "$TARVIK_ROOT/scripts/lib/web-phone-check.mjs" "$TARVIK_WEB_URL" "$out/phone"
# The display panel's full-screen button on a phone, held on as a finger is, at full speed and slowed.
tarvik_pool_run "$out/fullscreen.out" \
    node "$TARVIK_ROOT/scripts/lib/web-fullscreen-check.mjs" "$TARVIK_WEB_URL" "$out/fullscreen"
for language in en ko; do
    TARVIK_WEB_PHONE=1 tarvik_pool_run "$out/guide-phone-$language.out" \
        node "$TARVIK_ROOT/scripts/lib/web-scenario.mjs" "$TARVIK_WEB_URL" "$out/guide-phone-$language" \
        guide -tarvik-smoke-touch -tarvik-lang "$language"
done
# A quick touch on a lit cell, begun and ended between two frames of a slowed page, at two phones' sizes in both
# languages.
for size in 844x390 740x360; do
    for language in en ko; do
        TARVIK_WEB_PHONE=1 TARVIK_WEB_PHONE_SIZE="$size" tarvik_pool_run "$out/celltap-$size-$language.out" \
            node "$TARVIK_ROOT/scripts/lib/web-scenario.mjs" "$TARVIK_WEB_URL" "$out/celltap-$size-$language" \
            celltap -tarvik-page-touch -tarvik-lang "$language"
    done
done
# The online scenario: the page served by the desktop build's stand-in server, which signs the browser in with its
# cookie and plays the automated opponent. The game's own sign-in, in Korean at a phone's size, on a stand-in of its
# own: the hub's button leaves the page, and the start it comes back to must open on the hub, signed in.
tarvik_build release tarvik_web_standin >/dev/null
origin="$(mktemp)"
signin_origin="$(mktemp)"
"$TARVIK_ROOT/build/release/tarvik_web_standin" --page "$TARVIK_ROOT/build/web" --origin-out "$origin" \
    >"$out/standin.log" 2>&1 &
standin=$!
"$TARVIK_ROOT/build/release/tarvik_web_standin" --page "$TARVIK_ROOT/build/web" --origin-out "$signin_origin" \
    >"$out/standin-signin.log" 2>&1 &
signin_standin=$!
trap 'kill "$TARVIK_WEB_SERVER" "$standin" "$signin_standin" 2>/dev/null || true; rm -f "$origin" "$signin_origin"' EXIT
for _ in $(seq 100); do
    [ -s "$origin" ] && [ -s "$signin_origin" ] && break
    sleep 0.1
done
# The browser's HTTP client and WebSocket against the stand-in, each line of its output marked as theirs.
web_transport() {
    "$TARVIK_ROOT/tests/web/run-in-browser" transport "$TARVIK_ROOT/build/web" "$TARVIK_ROOT/build/release" 2>&1 |
        sed 's/^/web transport: /'
}
tarvik_pool_run "$out/transport.out" web_transport
TARVIK_WEB_SIGN_IN=1 tarvik_pool_run "$out/online.out" \
    node "$TARVIK_ROOT/scripts/lib/web-scenario.mjs" "$(cat "$origin")/index.html" "$out/online" online \
    -tarvik-online-page-prompt
TARVIK_WEB_PHONE=1 tarvik_pool_run "$out/signin.out" \
    node "$TARVIK_ROOT/scripts/lib/web-scenario.mjs" "$(cat "$signin_origin")/index.html" "$out/signin" \
    signin -tarvik-lang ko
tarvik_pool_wait || status=1
for entry in "${scenarios[@]}" page serve phone guide-phone-en guide-phone-ko celltap-844x390-en celltap-844x390-ko \
    celltap-740x360-en celltap-740x360-ko transport online signin; do
    read -r -a words <<<"$entry"
    cat "$out/${words[0]}.out"
    rm -f "$out/${words[0]}.out"
done
exit "$status"
