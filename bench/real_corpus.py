#!/usr/bin/env python3
"""Writes the benchmark's real files into a directory, each 4 MiB, from files that the
packages scripts/deps.sh installs put at fixed paths:

  text  license texts, then the manual pages of coreutils, bash, findutils, tar,
        binutils and cmake (unpacked)
  pe    Wine's 32-bit DLLs and programs, stripped of their symbols
  elf   the coreutils programs
  random  incompressible bytes (a fixed seed), for the codecs' worst case

usage: real_corpus.py DIR
"""
import gzip
import hashlib
import os
import subprocess
import sys
import tempfile

SIZE = 4 * 1024 * 1024
MAN_PACKAGES = ("coreutils", "bash", "findutils", "tar", "binutils-common", "cmake-data")
WINE_DIR = "/usr/lib/i386-linux-gnu/wine/i386-windows"
WINE_FILES = ("user32.dll", "kernelbase.dll", "gdi32.dll", "ntdll.dll", "msvcrt.dll", "cmd.exe",
              "notepad.exe", "regedit.exe", "explorer.exe", "winecfg.exe")
STRIP = "i686-w64-mingw32-strip"


def package_files(package, test):
    listed = subprocess.run(["dpkg", "-L", package], check=True, capture_output=True, text=True).stdout
    return sorted(p for p in listed.split("\n") if test(p) and os.path.isfile(p) and not os.path.islink(p))


def english_man_page(path):
    # Translated pages live in /usr/share/man/LANG/manN; English ones directly in manN.
    parts = path.split("/")
    return path.startswith("/usr/share/man/man") and len(parts) == 6 and path.endswith(".gz")


def man_pages():
    return [p for package in MAN_PACKAGES for p in package_files(package, english_man_page)]


def fill(chunks, what):
    out = bytearray()
    for chunk in chunks:
        out += chunk
        if len(out) >= SIZE:
            return bytes(out[:SIZE])
    sys.exit(f"real_corpus: not enough {what} for {SIZE} bytes (scripts/deps.sh installs the packages)")


def text():
    licenses = "/usr/share/common-licenses"
    names = sorted(n for n in os.listdir(licenses) if not os.path.islink(os.path.join(licenses, n)))
    yield from (open(os.path.join(licenses, n), "rb").read() for n in names)
    yield from (gzip.open(p).read() for p in man_pages())


def pe():
    with tempfile.TemporaryDirectory() as tmp:
        for name in WINE_FILES:
            stripped = os.path.join(tmp, name)
            subprocess.run([STRIP, "-o", stripped, os.path.join(WINE_DIR, name)], check=True)
            yield open(stripped, "rb").read()


def elf():
    programs = package_files("coreutils", lambda p: p.startswith("/usr/bin/"))
    yield from (open(p, "rb").read() for p in programs)


def random():
    yield hashlib.shake_256(b"kelp benchmark").digest(SIZE)


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for name, source in (("text", text), ("pe", pe), ("elf", elf), ("random", random)):
        data = fill(source(), name)
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
        print(os.path.join(out_dir, name))


if __name__ == "__main__":
    main()
