#!/usr/bin/env python3
"""Writes the deploy folder: only what is served, each file named after its content's hash
(index.html and sw.js keep fixed names), each also precompressed as .br and .gz.

dist.py BUILD ICONS DIST: BUILD holds bitcave.js/.wasm/.data, ICONS the output of
bitcave_icons. Prints the transfer sizes and writes them to BUILD/sizes.json."""

import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

WEB = os.path.dirname(os.path.abspath(__file__))


def digest(data):
    return hashlib.sha256(data).hexdigest()[:10]


def versioned(name, data):
    stem, ext = name.rsplit('.', 1)
    return '%s.%s.%s' % (stem, digest(data), ext)


def main():
    build, icons, dist = sys.argv[1:4]
    out = {}  # served name -> bytes

    files = {}
    for name in ('bitcave.js', 'bitcave.wasm', 'bitcave.data'):
        with open(os.path.join(build, name), 'rb') as f:
            data = f.read()
        url = versioned(name, data)
        out[url] = data
        files[name] = {'url': url, 'size': len(data)}

    with open(os.path.join(icons, 'theme.json')) as f:
        theme = json.load(f)
    icon_urls = {}  # 'icon-192' -> its served name
    for name in ['icon-%d' % s for s in (48, 112, 180, 192, 224, 512)] + \
            ['maskable-%d' % s for s in (192, 512)]:
        with open(os.path.join(icons, name + '.png'), 'rb') as f:
            data = f.read()
        url = 'icons/' + versioned(name + '.png', data)
        out[url] = data
        icon_urls[name] = url

    manifest = {
        'id': './',
        'name': 'Bitcave',
        'short_name': 'Bitcave',
        'description': 'Steer a small creature through a new cave every round.',
        'start_url': './',
        'scope': './',
        'display': 'fullscreen',
        'orientation': 'portrait',
        'theme_color': theme['theme'],
        'background_color': theme['background'],
        # The maskable ones keep the art inside the circle every launcher's mask leaves.
        'icons': [{'src': icon_urls['%s-%d' % (art, s)], 'sizes': '%dx%d' % (s, s),
                   'type': 'image/png', 'purpose': purpose}
                  for art, purpose in (('icon', 'any'), ('maskable', 'maskable'))
                  for s in (192, 512)],
    }
    data = (json.dumps(manifest, indent=1) + '\n').encode()
    manifest_url = versioned('manifest.webmanifest', data)
    out[manifest_url] = data

    with open(os.path.join(WEB, 'index.html')) as f:
        page = f.read()
    for key, value in (('@THEME@', theme['theme']), ('@BACKGROUND@', theme['background']),
                       ('@MANIFEST@', manifest_url), ('@ICON48@', icon_urls['icon-48']),
                       ('@ICON112@', icon_urls['icon-112']), ('@ICON224@', icon_urls['icon-224']),
                       ('@ICON180@', icon_urls['icon-180']), ('@ICON512@', icon_urls['icon-512']),
                       ('@FILES@', json.dumps(files, separators=(',', ':')))):
        page = page.replace(key, value)
    out['index.html'] = page.encode()

    cached = ['./', 'index.html'] + sorted(k for k in out if k != 'index.html')
    version = 'bitcave-' + digest(''.join(cached).encode() + out['index.html'])
    with open(os.path.join(WEB, 'sw.js')) as f:
        worker = f.read()
    worker = worker.replace('@VERSION@', version).replace('@FILES@', json.dumps(cached, indent=1))
    out['sw.js'] = worker.encode()

    # Written beside the old folder and swapped in, so a server never shows half a version.
    fresh = dist + '.new'
    shutil.rmtree(fresh, ignore_errors=True)
    sizes = {'raw': 0, 'gzip': 0, 'brotli': 0, 'files': {}}
    for name, data in sorted(out.items()):
        path = os.path.join(fresh, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
        gz = gzip.compress(data, compresslevel=9, mtime=0)
        with open(path + '.gz', 'wb') as f:
            f.write(gz)
        subprocess.run(['brotli', '-q', '11', '-f', '-o', path + '.br', path], check=True)
        br = os.path.getsize(path + '.br')
        sizes['files'][name] = {'raw': len(data), 'gzip': len(gz), 'brotli': br}
        sizes['raw'] += len(data)
        sizes['gzip'] += len(gz)
        sizes['brotli'] += br
    shutil.rmtree(dist, ignore_errors=True)
    os.rename(fresh, dist)
    with open(os.path.join(build, 'sizes.json'), 'w') as f:
        json.dump(sizes, f, indent=1)
    print('dist.py: %s, %d files: %.0f KB raw, %.0f KB gzip, %.0f KB brotli'
          % (dist, len(out), sizes['raw'] / 1000, sizes['gzip'] / 1000, sizes['brotli'] / 1000))


if __name__ == '__main__':
    main()
