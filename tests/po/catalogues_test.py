#!/usr/bin/python3
# Every catalogue can be drawn and filled in: the UI fonts (the desktop's DejaVu and the page's
# cut of it) have a glyph for every character of every translation and of its English entry, and
# for the ellipsis that ends a text cut to its box, and every translation keeps
# its English text's number places ("{}"), which the game fills in.
import glob
import json
import os
import re
import subprocess
import sys

from fontTools.ttLib import TTFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FONTS = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"]


def entries(po):
    """(msgid, [msgstr...]) of a .po file, read through msgcat so that long lines are one."""
    text = subprocess.run(["msgcat", "--no-wrap", po], check=True, capture_output=True, text=True).stdout
    out, msgid, strs = [], None, []
    for line in text.splitlines():
        m = re.match(r'^(msgid|msgid_plural|msgstr(?:\[\d+\])?) (".*")$', line)
        if not m:
            continue
        key, value = m.group(1), json.loads(m.group(2))
        if key == "msgid":
            if msgid:
                out.append((msgid, strs))
            msgid, strs = value, []
        elif key.startswith("msgstr"):
            strs.append(value)
    if msgid:
        out.append((msgid, strs))
    return out


def page_ranges():
    """The code points the page's fonts keep (cmake/WebTargets.cmake)."""
    text = open(os.path.join(ROOT, "cmake", "WebTargets.cmake")).read()
    glyph_ranges = re.search(r'set\(WEB_FONT_GLYPHS "([^"]+)"\)', text).group(1)
    ranges = []
    for part in glyph_ranges.split(","):
        lo, _, hi = part[2:].partition("-")
        ranges.append((int(lo, 16), int(hi or lo, 16)))
    return ranges


def main():
    cmaps = {f: set(TTFont(f)["cmap"].getBestCmap()) for f in FONTS}
    ranges = page_ranges()
    faults = []
    catalogues = sorted(glob.glob(os.path.join(ROOT, "po", "*.po")))
    if not catalogues:
        faults.append("no catalogues in po/")
    def drawable(where, text):
        for ch in set(text) - {"\n"}:
            cp = ord(ch)
            for font, cmap in cmaps.items():
                if cp not in cmap:
                    faults.append(f"{where}: U+{cp:04X} {ch!r} of {text!r} is not in {os.path.basename(font)}")
            if not any(lo <= cp <= hi for lo, hi in ranges):
                faults.append(f"{where}: U+{cp:04X} {ch!r} of {text!r} is cut from the page's fonts")

    # A text too long for its box ends in an ellipsis (platform/ui/TextFit.cpp).
    drawable("the fitting's ellipsis", "\u2026")
    for po in catalogues:
        name = os.path.basename(po)
        for msgid, strs in entries(po):
            # The English entry is what English players read.
            drawable(name + " (English)", msgid)
            for s in strs:
                if msgid and s.count("{}") != msgid.count("{}"):
                    faults.append(f"{name}: {msgid!r} has {msgid.count('{}')} number places, {s!r} has {s.count('{}')}")
                drawable(name, s)
    for f in faults:
        print(f)
    return 1 if faults else 0


sys.exit(main())
