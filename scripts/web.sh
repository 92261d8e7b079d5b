#!/usr/bin/env bash
# Builds the game for the browser with Debian's emscripten and writes the deploy folder
# build/web/dist (see web/README.md). SDL2 and Box2D are compiled from Debian's source
# packages, fetched through the machine's own apt sources; nothing else is downloaded.
# Quick when nothing changed: every step checks its inputs and leaves its outputs alone.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$root/build/web-deps"
prefix="$deps/prefix"
out="$root/build/web"
jobs="${JOBS:-$(nproc)}"
export DEBIAN_FRONTEND=noninteractive

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"
    elif command -v sudo >/dev/null; then sudo "$@"
    else echo "web.sh: run as root or install: ${*: -1}" >&2; exit 1
    fi
}

# Package lists that are missing or older than a day are refreshed before installing.
lists_fresh() {
    [ -n "$(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -mmin -1440 -print -quit 2>/dev/null)" ]
}
missing=()
for pkg in emscripten binaryen wabt fonttools brotli dpkg-dev python3 libtomlplusplus-dev \
           libstb-dev fonts-dejavu-core; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if ((${#missing[@]})); then
    echo "web.sh: installing ${missing[*]}"
    lists_fresh || as_root apt-get update -q
    as_root apt-get install -y -q "${missing[@]}"
fi

# Debian's emscripten runs its JavaScript tools with the node on PATH; a node that is not
# Debian's own does not look in Debian's module folder for them (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# 1. Debian's source packages, through a private apt configuration whose deb-src lines are the
#    machine's own sources (the machine's apt setup stays as it is).
src="$deps/src"
apt_dir="$deps/apt"
if [ ! -f "$src/.fetched" ]; then
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src"
    "$root/web/deps/debsrc.sh" >"$apt_dir/sources.list"
    if [ ! -s "$apt_dir/sources.list" ]; then
        echo "web.sh: no Debian source found in /etc/apt/sources.list{,.d} for this release" >&2
        exit 1
    fi
    apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
              -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
              -o "APT::Sandbox::User=root")
    apt-get "${apt_opts[@]}" update -q
    (cd "$src" && apt-get "${apt_opts[@]}" source libsdl2 box2d)
    touch "$src/.fetched"
fi
sdl_src="$(find "$src" -maxdepth 1 -type d -name 'libsdl2-2.*' | sort | tail -n1)"
box2d_src="$(find "$src" -maxdepth 1 -type d -name 'box2d-2.4*' | sort | tail -n1)"
[ -n "$sdl_src" ] && [ -n "$box2d_src" ] || { echo "web.sh: source packages not unpacked in $src" >&2; exit 1; }

# 2. SDL2 and Box2D, kept until one of their inputs changes: the compiler, the sources' versions
#    and the recipe.
key="$( { em++ --version | head -n1; basename "$sdl_src"; basename "$box2d_src";
          cat "$root/web/deps/CMakeLists.txt"; } | sha256sum | cut -c1-16)"
if [ "$(cat "$prefix/.key" 2>/dev/null)" != "$key" ]; then
    rm -rf "$deps/build" "$prefix"
    emcmake cmake -G Ninja -S "$root/web/deps" -B "$deps/build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL2_SOURCE="$sdl_src" -DBOX2D_SOURCE="$box2d_src" >/dev/null
    cmake --build "$deps/build" -j "$jobs"
    cmake --install "$deps/build" >/dev/null
    echo "$key" >"$prefix/.key"
fi
# Header-only libraries are copied in (the host's /usr/include must not be on the browser's
# path), with their times, so an unchanged header rebuilds nothing.
mkdir -p "$prefix/include"
cp -a -u /usr/include/toml++ /usr/include/stb "$prefix/include/"

# 3. The fonts, cut to the characters the game draws (printable ASCII and the signs Font.cpp
#    bakes), without hinting (stb_truetype does not use it). Replaced only when they differ.
fonts="$out/fonts"
mkdir -p "$fonts"
unicodes="U+0020-007E,U+00A9,U+00B0,U+00B2,U+00B7,U+00D7,U+2013,U+2014,U+2022,U+2026"
for face in DejaVuSans DejaVuSans-Bold; do
    from="/usr/share/fonts/truetype/dejavu/$face.ttf"
    if [ ! -f "$fonts/$face.ttf" ] || [ "$from" -nt "$fonts/$face.ttf" ] || [ "$0" -nt "$fonts/$face.ttf" ]; then
        pyftsubset "$from" --unicodes="$unicodes" --layout-features='' --no-hinting \
            --name-IDs=0,1,2,3,4,5,6,13,14 --output-file="$fonts/$face.ttf.new"
        if cmp -s "$fonts/$face.ttf.new" "$fonts/$face.ttf"; then rm "$fonts/$face.ttf.new"
        else mv "$fonts/$face.ttf.new" "$fonts/$face.ttf"; fi
    fi
done

# 4. The game: the same sources as the desktop, against that prefix. Configured once; ninja
#    rebuilds and relinks only what changed.
if [ ! -f "$out/build.ninja" ]; then
    emcmake cmake -G Ninja -S "$root/web" -B "$out" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$prefix" -DBITCAVE_WEB_PREFIX="$prefix" \
        -DBITCAVE_FONT="$fonts/DejaVuSans.ttf" -DBITCAVE_FONT_BOLD="$fonts/DejaVuSans-Bold.ttf" >/dev/null
fi
cmake --build "$out" -j "$jobs"

# 5. The icons, drawn by the game's renderer in a desktop build: the ci one when it is there
#    (scripts/test.sh has just built it), else the debug one, else the release one (made if
#    needed).
native=""
for preset in ci debug release; do
    if [ -f "$root/build/$preset/build.ninja" ]; then native="$root/build/$preset"; break; fi
done
if [ -z "$native" ]; then
    native="$root/build/release"
    "$root/scripts/deps.sh"
    (cd "$root" && cmake --preset release >/dev/null)
fi
cmake --build "$native" --target bitcave_icons -j "$jobs" | grep -v '^ninja: no work to do' || true
icons="$out/icons"
if [ ! -f "$icons/theme.json" ] || [ "$native/bitcave_icons" -nt "$icons/theme.json" ] ||
   [ -n "$(find "$root/scene" -newer "$icons/theme.json" -print -quit)" ]; then
    (cd "$root" && "$native/bitcave_icons" "$icons")
fi

# 6. The deploy folder, rewritten only when one of its inputs is newer.
stamp="$out/dist/index.html"
if [ ! -f "$stamp" ] || [ -n "$(find "$out/bitcave.js" "$out/bitcave.wasm" "$out/bitcave.data" \
        "$icons/theme.json" "$root/web/index.html" "$root/web/sw.js" "$root/web/dist.py" \
        -newer "$stamp" -print -quit)" ]; then
    python3 "$root/web/dist.py" "$out" "$icons" "$out/dist"
fi
echo "web.sh: $out/dist is ready (scripts/serve.sh serves it)"
