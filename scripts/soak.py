#!/usr/bin/env python3
"""Soak: plays whole headless rounds again and again in one save folder, and between them fills
the disk, takes permissions away, corrupts the files, plants links and starts a second game on the
same folder. After every run it checks that no progress that was saved is lost: a run that could
not save leaves the file (and settings.txt) exactly as it was, a damaged file is kept aside and
the backup loaded, a second game saves nothing and says so, and the progress only ever grows.

    scripts/soak.py [--build build/debug] [--cycles N] [--keep]

Disk-full and permission hazards need root (a small tmpfs, the game run as "nobody"); without
it they are skipped and said so. Exit status 0 when every check held."""

import argparse
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAVE = "playerData.kez"

# Start, hold V and N (developer keys: score and Bits while held) so every round earns
# something, crash, then wait for the score screen's tally and saves.
SCRIPT = """150 down Return
151 up Return
260 down Left
264 up Left
265 down V
265 down N
300 up V
300 up N
"""


class Soak:
    def __init__(self, build, work):
        self.binary = os.path.join(ROOT, build, "bitcave")
        self.work = work
        self.data = os.path.join(work, "data")
        self.failures = []
        self.log = []
        os.makedirs(self.data)
        scene = open(os.path.join(ROOT, "scene", "game.toml")).read()
        scene = scene.replace("pcTestMode = false", "pcTestMode = true")
        self.scene = os.path.join(work, "game.toml")
        open(self.scene, "w").write(scene)
        shutil.copy(os.path.join(ROOT, "scene", "ui.toml"), os.path.join(work, "ui.toml"))
        self.script = os.path.join(work, "script.txt")
        open(self.script, "w").write(SCRIPT)
        for path in (work, self.scene, self.script, os.path.join(work, "ui.toml")):
            os.chmod(path, 0o755 if os.path.isdir(path) else 0o644)
        self.root = os.geteuid() == 0
        self.tmpfs = False

    def run(self, as_nobody=False, seed=1):
        cmd = [self.binary, "--headless", "--frames", "900", "--seed", str(seed),
               "--scene", self.scene, "--script", self.script, "--data-dir", self.data]
        if as_nobody:
            cmd = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + cmd
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           timeout=600)
        return r.returncode, r.stdout

    def record(self, path=None):
        path = path or os.path.join(self.data, SAVE)
        if not os.path.exists(path):
            return None
        r = subprocess.run([self.binary, "--save-dump", path], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
        return json.loads(r.stdout) if r.returncode == 0 else None

    def bytes_of(self, path):
        with open(path, "rb") as f:
            return f.read()

    def check(self, ok, what):
        self.log.append(("ok  " if ok else "FAIL") + " " + what)
        if not ok:
            self.failures.append(what)

    def progress(self, record):
        return record["allTimeBits"] if record else -1

    # -- hazards -------------------------------------------------------------------------

    def clean_round(self, floor, label):
        code, out = self.run()
        rec = self.record()
        self.check(code == 0, f"{label}: the game ran ({code})")
        self.check(rec is not None, f"{label}: the save file reads")
        self.check(self.progress(rec) > floor,
                   f"{label}: progress {self.progress(rec)} > {floor} saved before (the round's "
                   "Bits were added)")
        return self.progress(rec)

    def unchanged_after(self, label, prepare, restore, as_nobody, expect_in_output):
        main = os.path.join(self.data, SAVE)
        settings = os.path.join(self.data, "settings.txt")
        before = self.bytes_of(main)
        settings_before = self.bytes_of(settings) if os.path.exists(settings) else None
        prepare()
        code, out = self.run(as_nobody=as_nobody)
        restore()
        self.check(code == 0, f"{label}: the game played on ({code})")
        self.check(self.bytes_of(main) == before, f"{label}: the save file is exactly as it was")
        if settings_before is not None:
            self.check(self.bytes_of(settings) == settings_before,
                       f"{label}: settings.txt is exactly as it was")
        self.check(not glob.glob(main + ".corrupt-*"), f"{label}: nothing was set aside")
        self.check(expect_in_output in out, f"{label}: stderr says so ({expect_in_output!r})")

    def disk_full(self):
        # The folder becomes a small tmpfs holding the files, then is filled up.
        saved = {f: self.bytes_of(os.path.join(self.data, f)) for f in os.listdir(self.data)
                 if os.path.isfile(os.path.join(self.data, f))}
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", self.data],
                          stderr=subprocess.DEVNULL).returncode != 0:
            self.log.append("skip disk full: cannot mount a tmpfs")
            return
        try:
            for f, b in saved.items():
                open(os.path.join(self.data, f), "wb").write(b)
            filler = os.path.join(self.data, "filler")

            def fill():
                fd = os.open(filler, os.O_WRONLY | os.O_CREAT, 0o600)
                try:
                    while os.write(fd, b"\0" * 512) > 0:
                        pass
                except OSError:
                    pass
                os.close(fd)

            self.unchanged_after("disk full", fill, lambda: None, False,
                                 "No space left on device")
            os.remove(filler)
            code, _ = self.run()
            self.check(code == 0, "disk full, then room again: the game ran")
            saved = {f: self.bytes_of(os.path.join(self.data, f)) for f in os.listdir(self.data)
                     if os.path.isfile(os.path.join(self.data, f))}
        finally:
            subprocess.run(["umount", self.data])
        for f, b in saved.items():
            open(os.path.join(self.data, f), "wb").write(b)

    def read_only_folder(self):
        main = os.path.join(self.data, SAVE)
        modes = {}

        def prepare():
            for p in [self.data] + glob.glob(os.path.join(self.data, "*")):
                modes[p] = os.stat(p).st_mode
                os.chmod(p, 0o555 if os.path.isdir(p) else 0o444)

        def restore():
            for p, m in modes.items():
                os.chmod(p, m)

        self.unchanged_after("read-only folder", prepare, restore, True, "Permission denied")

    def unreadable_file(self):
        main = os.path.join(self.data, SAVE)
        modes = {}

        def prepare():
            modes[self.data] = os.stat(self.data).st_mode
            os.chmod(self.data, 0o777)
            modes[main] = os.stat(main).st_mode
            os.chmod(main, 0)

        def restore():
            for p, m in modes.items():
                os.chmod(p, m)

        self.unchanged_after("unreadable save file", prepare, restore, True, "left as it is")

    def corrupt(self, how):
        main = os.path.join(self.data, SAVE)
        backup = self.record(main + ".bak")
        data = self.bytes_of(main)
        if how == "garbage":
            open(main, "wb").write(b"not a record" * 10)
        elif how == "truncated":
            open(main, "wb").write(data[: len(data) // 2])
        elif how == "bit flip":
            b = bytearray(data)
            b[len(b) // 3] ^= 0x40
            open(main, "wb").write(bytes(b))
        damaged = self.bytes_of(main)
        code, out = self.run()
        self.check(code == 0, f"corrupt ({how}): the game ran")
        kept = [p for p in glob.glob(main + ".corrupt-*") if self.bytes_of(p) == damaged]
        decodes = self.record(main) is not None
        if how == "bit flip" and not kept:
            # A flip inside a value still decodes: that record is what plays on.
            self.check(decodes, "corrupt (bit flip): the file decodes, so it was played")
            return self.progress(self.record())
        self.check(bool(kept), f"corrupt ({how}): the damaged file is kept aside")
        self.check(backup is not None and self.progress(self.record()) >= self.progress(backup),
                   f"corrupt ({how}): the backup's progress {self.progress(backup)} was kept")
        for p in kept:
            os.remove(p)
        return self.progress(backup)

    def planted_link(self):
        victim = os.path.join(self.work, "victim.txt")
        open(victim, "w").write("keep me")
        link = os.path.join(self.data, SAVE + ".tmp")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(victim, link)
        code, _ = self.run()
        self.check(code == 0, "planted link: the game ran")
        self.check(open(victim).read() == "keep me", "planted link: its target is untouched")
        self.check(not os.path.lexists(link), "planted link: the stale name was cleared")

    def second_game(self):
        # A first game holds the folder (idle, headless, for as long as it takes); the soak's
        # own run is the second one.
        owner = subprocess.Popen([self.binary, "--headless", "--frames", "100000000",
                                  "--data-dir", self.data], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        lock = os.path.join(self.data, "bitcave.lock")
        for _ in range(500):
            if os.path.exists(lock) and open(lock).read().strip() == str(owner.pid):
                break
            subprocess.run(["sleep", "0.02"])
        subprocess.run(["sleep", "0.3"])
        try:
            self.unchanged_after("second game", lambda: None, lambda: None, False,
                                 "this game plays without saving")
        finally:
            owner.terminate()
            self.check(owner.wait(timeout=60) == 0, "second game: the first ended on SIGTERM")

    # -- the cycle -----------------------------------------------------------------------

    def go(self, cycles):
        floor = self.clean_round(-1, "first launch")
        for cycle in range(cycles):
            label = f"cycle {cycle + 1}"
            if self.root:
                self.disk_full()
                floor = self.clean_round(floor, label + " after disk full")
                self.read_only_folder()
                floor = self.clean_round(floor, label + " after read-only folder")
                self.unreadable_file()
                floor = self.clean_round(floor, label + " after unreadable file")
            elif cycle == 0:
                self.log.append("skip disk full and permissions: not root")
            for how in ("garbage", "truncated", "bit flip"):
                floor = min(floor, self.corrupt(how))
                floor = self.clean_round(floor, f"{label} after {how}")
            self.planted_link()
            floor = self.clean_round(floor, label + " after planted link")
            self.second_game()
            floor = self.clean_round(floor, label + " after a second game")
        return floor


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/debug")
    parser.add_argument("--cycles", type=int, default=2)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="bitcave-soak-")
    os.chmod(work, 0o755)
    soak = Soak(args.build, work)
    try:
        final = soak.go(args.cycles)
    finally:
        print("\n".join(soak.log))
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("work folder:", work)
    print(f"final progress (allTimeBits): {final}; {len(soak.failures)} failed checks")
    return 1 if soak.failures else 0


if __name__ == "__main__":
    sys.exit(main())
