#!/usr/bin/env bash
# Builds the game for the browser into build/web (bitcave.html/.js/.wasm) with Debian's emscripten.
# SDL2 and Box2D are built from Debian's source packages into build/web-deps/prefix; nothing is
# fetched from anywhere but Debian's archive (no emscripten ports).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$root/build/web-deps"
prefix="$deps/prefix"
out="$root/build/web"
jobs="${JOBS:-$(nproc)}"

need_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "web.sh: $1 is missing; install it (apt-get install $1) or run as root" >&2
        exit 1
    fi
}

if ! command -v emcmake >/dev/null || ! command -v em++ >/dev/null; then
    need_root emscripten
    DEBIAN_FRONTEND=noninteractive apt-get install -y emscripten
fi
for pkg in dpkg-dev libtomlplusplus-dev libstb-dev fonts-dejavu-core; do
    if ! dpkg -s "$pkg" >/dev/null 2>&1; then
        need_root "$pkg"
        DEBIAN_FRONTEND=noninteractive apt-get install -y "$pkg"
    fi
done

# Debian's emscripten runs its JavaScript tools with the node on PATH; a node that is not
# Debian's own does not look in Debian's module folder for them (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Debian's source packages, through a private apt configuration so the machine's own sources
# stay as they are.
src="$deps/src"
apt_dir="$deps/apt"
if [ ! -f "$src/.fetched" ]; then
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
        "http://deb.debian.org/debian bookworm main" >"$apt_dir/sources.list"
    apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
              -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
              -o "APT::Sandbox::User=root")
    apt-get "${apt_opts[@]}" update
    (cd "$src" && apt-get "${apt_opts[@]}" source libsdl2 box2d)
    touch "$src/.fetched"
fi
sdl_src="$(find "$src" -maxdepth 1 -type d -name 'libsdl2-2.26*' | head -n1)"
box2d_src="$(find "$src" -maxdepth 1 -type d -name 'box2d-2.4.1*' | head -n1)"
[ -n "$sdl_src" ] && [ -n "$box2d_src" ] || { echo "web.sh: source packages not unpacked in $src" >&2; exit 1; }

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
    # Threads would need SharedArrayBuffer (cross-origin isolation); the game needs none.
    emcmake cmake -G Ninja -S "$sdl_src" -B "$deps/build/sdl2" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_THREADS=OFF
    cmake --build "$deps/build/sdl2" -j "$jobs"
    cmake --install "$deps/build/sdl2"
fi
if [ ! -f "$prefix/lib/libbox2d.a" ]; then
    emcmake cmake -G Ninja -S "$box2d_src" -B "$deps/build/box2d" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF \
        -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
    cmake --build "$deps/build/box2d" -j "$jobs"
    cmake --install "$deps/build/box2d"
fi
# Header-only libraries are copied in: the host's /usr/include must not be on the browser's path.
mkdir -p "$prefix/include"
rm -rf "$prefix/include/toml++" "$prefix/include/stb"
cp -r /usr/include/toml++ "$prefix/include/toml++"
cp -r /usr/include/stb "$prefix/include/stb"

emcmake cmake -G Ninja -S "$root/web" -B "$out" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DBITCAVE_WEB_PREFIX="$prefix" \
    -DBITCAVE_FONT="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" \
    -DBITCAVE_FONT_BOLD="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
cmake --build "$out" -j "$jobs"
echo "web.sh: built $out/bitcave.html"
