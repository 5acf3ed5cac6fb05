# Builds the libraries of the web build from Debian's source packages, once, into build/web-deps/prefix.
# Sourced by scripts/web after setup.sh.

TARVIK_WEB_DEPS_DIR="$TARVIK_ROOT/build/web-deps"
TARVIK_WEB_DEPS_PREFIX="$TARVIK_WEB_DEPS_DIR/prefix"
TARVIK_WEB_DEPS_LIBS=(libsdl2 freetype utf8proc fmtlib openssl)

# apt-get and apt-cache with the project's own list of Debian sources and their own state folder: the machine's
# package configuration is neither read for sources nor changed.
tarvik_web_apt() {
    local tool="$1"
    shift
    local state="$TARVIK_WEB_DEPS_DIR/apt"
    mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
    "$tool" -q -o Dir::Etc::sourcelist="$TARVIK_ROOT/scripts/lib/debian-sources.list" \
        -o Dir::Etc::sourceparts=/nonexistent -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache" \
        -o Debug::NoLocking=1 "$@"
}

# Downloads and unpacks the newest source package of $1 that the mirror serves; prints its folder.
tarvik_web_fetch_source() {
    local pkg="$1" src="$TARVIK_WEB_DEPS_DIR/src"
    local existing
    existing="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-*" -print -quit 2>/dev/null || true)"
    [ -z "$existing" ] && [ "$pkg" = libsdl2 ] &&
        existing="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "libsdl2-*" -print -quit 2>/dev/null || true)"
    if [ -n "$existing" ]; then
        echo "$existing"
        return 0
    fi
    mkdir -p "$src/download"
    local version
    # Newest first; a mirror may lag behind the index for one version, so older ones are tried in turn.
    for version in $(tarvik_web_apt apt-cache showsrc "$pkg" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -rV -u); do
        if (cd "$src/download" && tarvik_web_apt apt-get source --download-only "$pkg=$version" >/dev/null 2>&1); then
            local dsc
            dsc="$(ls "$src/download/${pkg}_${version#*:}.dsc")"
            (cd "$src" && dpkg-source --no-check -x "$dsc" >/dev/null)
            find "$src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-*" -print -quit
            return 0
        fi
    done
    echo "tarvik: could not download the source package of $pkg" >&2
    return 1
}

# A CMake project configured for emscripten, built and installed into the prefix.
tarvik_web_cmake_install() {
    local source="$1" build="$2"
    shift 2
    emcmake cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$TARVIK_WEB_DEPS_PREFIX" -DCMAKE_PREFIX_PATH="$TARVIK_WEB_DEPS_PREFIX" \
        -DCMAKE_FIND_ROOT_PATH="$TARVIK_WEB_DEPS_PREFIX" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" "$@" >/dev/null
    cmake --build "$build" -j "${TARVIK_BUILD_JOBS:-2}" >/dev/null
    cmake --install "$build" >/dev/null
}

tarvik_web_build_lib() {
    local pkg="$1" source="$2" build="$TARVIK_WEB_DEPS_DIR/build/$1"
    case "$pkg" in
    libsdl2)
        # SDL's own emscripten backend: video over WebGL, input and audio through the page. No threads on the web.
        tarvik_web_cmake_install "$source" "$build" -DSDL_THREADS=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON \
            -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
        ;;
    freetype)
        tarvik_web_cmake_install "$source" "$build" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
            -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
        ;;
    utf8proc)
        tarvik_web_cmake_install "$source" "$build" -DUTF8PROC_ENABLE_TESTING=OFF
        ;;
    fmtlib)
        tarvik_web_cmake_install "$source" "$build" -DFMT_TEST=OFF -DFMT_DOC=OFF -DFMT_INSTALL=ON
        ;;
    openssl)
        # libcrypto alone: the game only hashes and signs; no assembly, threads, engines or shared objects.
        rm -rf "$build"
        cp -a "$source" "$build"
        (cd "$build" &&
            CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads no-shared no-dso \
                no-engine no-tests no-async no-sock no-secure-memory no-afalgeng no-ui-console \
                --prefix="$TARVIK_WEB_DEPS_PREFIX" --libdir=lib >/dev/null &&
            make -j "${TARVIK_BUILD_JOBS:-2}" build_generated >/dev/null &&
            make -j "${TARVIK_BUILD_JOBS:-2}" libcrypto.a >/dev/null &&
            mkdir -p "$TARVIK_WEB_DEPS_PREFIX/lib" "$TARVIK_WEB_DEPS_PREFIX/include" &&
            cp libcrypto.a "$TARVIK_WEB_DEPS_PREFIX/lib/" &&
            cp -r include/openssl "$TARVIK_WEB_DEPS_PREFIX/include/")
        ;;
    esac
}

# Fetches and builds every library that has no stamp yet.
tarvik_web_deps() {
    local stamps="$TARVIK_WEB_DEPS_DIR/stamps" missing=()
    mkdir -p "$stamps" "$TARVIK_WEB_DEPS_PREFIX"
    for pkg in "${TARVIK_WEB_DEPS_LIBS[@]}"; do
        [ -f "$stamps/$pkg" ] || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "tarvik: building the web build's libraries from Debian's sources (once): ${missing[*]}"
    tarvik_web_apt apt-get update >/dev/null
    local started=$SECONDS
    for pkg in "${missing[@]}"; do
        local source
        source="$(tarvik_web_fetch_source "$pkg")"
        echo "tarvik:   $pkg ($(basename "$source"))"
        tarvik_web_build_lib "$pkg" "$source"
        touch "$stamps/$pkg"
    done
    echo "tarvik: libraries built in $((SECONDS - started)) s into $TARVIK_WEB_DEPS_PREFIX"
}
