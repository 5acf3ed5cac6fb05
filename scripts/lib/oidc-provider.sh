# The real OpenID Connect provider that the sign-in tests run against: the npm package "oidc-provider" 8,
# installed into the build folder and started on 127.0.0.1 by tests/oidc/provider.mjs. Sourced, not run.

# Installs and starts it for the preset, and exports TARVIK_OIDC_ISSUER. It ends with the calling shell (its
# standard input is a pipe the shell holds) or with tarvik_stop_oidc_provider.
tarvik_start_oidc_provider() {
    local dir="$TARVIK_ROOT/build/$1/oidc-provider"
    mkdir -p "$dir"
    if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
        echo "tarvik: Node.js and npm are needed for the sign-in test against a real provider" >&2
        return 1
    fi
    if [ ! -f "$dir/node_modules/oidc-provider/package.json" ]; then
        echo "tarvik: installing the npm package oidc-provider 8 for the sign-in tests"
        npm install --silent --no-audit --no-fund --prefix "$dir" "oidc-provider@^8" >/dev/null || return 1
    fi
    rm -f "$dir/stdin" "$dir/issuer"
    mkfifo "$dir/stdin"
    node "$TARVIK_ROOT/tests/oidc/provider.mjs" "$dir/node_modules" <"$dir/stdin" >"$dir/issuer" 2>"$dir/provider.log" &
    TARVIK_OIDC_PID=$!
    exec {TARVIK_OIDC_STDIN}>"$dir/stdin"
    local tries=0
    until grep -q '^ISSUER ' "$dir/issuer" 2>/dev/null; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ] || ! kill -0 "$TARVIK_OIDC_PID" 2>/dev/null; then
            echo "tarvik: the OpenID Connect provider did not start; see $dir/provider.log" >&2
            tarvik_stop_oidc_provider
            return 1
        fi
        sleep 0.1
    done
    TARVIK_OIDC_ISSUER="$(awk '/^ISSUER /{print $2; exit}' "$dir/issuer")"
    export TARVIK_OIDC_ISSUER
}

tarvik_stop_oidc_provider() {
    if [ -n "${TARVIK_OIDC_STDIN:-}" ]; then
        exec {TARVIK_OIDC_STDIN}>&-
        unset TARVIK_OIDC_STDIN
    fi
    if [ -n "${TARVIK_OIDC_PID:-}" ]; then
        kill "$TARVIK_OIDC_PID" 2>/dev/null || true
        wait "$TARVIK_OIDC_PID" 2>/dev/null || true
        unset TARVIK_OIDC_PID
    fi
}
