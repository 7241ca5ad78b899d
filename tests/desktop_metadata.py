#!/usr/bin/env python3
"""The desktop entry and the metainfo tell the same story in every language the game speaks.

Usage: desktop_metadata.py DESKTOP_IN METAINFO TS...
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

LANG = "{http://www.w3.org/XML/1998/namespace}lang"
# The Games menu's submenus (freedesktop's main categories under Game).
SUBMENUS = {"ActionGame", "AdventureGame", "ArcadeGame", "BoardGame", "BlocksGame", "CardGame",
            "KidsGame", "LogicGame", "RolePlaying", "Shooter", "Simulation", "SportsGame", "StrategyGame"}


def main():
    desktop, metainfo, ts_files = sys.argv[1], sys.argv[2], sys.argv[3:]
    entry = {}
    for line in open(desktop, encoding="utf-8"):
        if "=" in line and not line.startswith("#"):
            k, v = line.rstrip("\n").split("=", 1)
            entry[k] = v
    root = ET.parse(metainfo).getroot()
    failures = []
    # Russian is the source; every .ts adds a language.
    languages = ["ru"] + [re.search(r"_([a-z]+)\.ts$", os.path.basename(t)).group(1) for t in ts_files]
    listed = [l.text for l in root.iter("lang")]
    if sorted(listed) != sorted(languages):
        failures.append(f"metainfo <languages> {listed}, the game has {languages}")
    summaries = {s.get(LANG, ""): s.text for s in root.findall("summary")}
    for lang in [""] + [l for l in languages if l != "en"]:
        suffix = f"[{lang}]" if lang else ""
        for key in ("Name", "GenericName", "Comment", "Keywords"):
            if not entry.get(key + suffix):
                failures.append(f"desktop entry has no {key}{suffix}")
        if entry.get("Comment" + suffix) != summaries.get(lang):
            failures.append(f"Comment{suffix} {entry.get('Comment' + suffix)!r} is not the summary {summaries.get(lang)!r}")
    categories = [c for c in entry.get("Categories", "").split(";") if c]
    in_menu = [c for c in categories if c in SUBMENUS]
    if len(in_menu) != 1:
        failures.append(f"the entry is in {len(in_menu)} Games submenus: {in_menu}")
    meta_categories = [c.text for c in root.iter("category")]
    if meta_categories != categories:
        failures.append(f"metainfo categories {meta_categories}, desktop entry {categories}")
    binaries = [b.text for b in root.iter("binary")]
    if binaries != ["prygunets"]:
        failures.append(f"metainfo provides binaries {binaries}")
    if root.findtext("project_license") != "MIT":  # Expat, as debian/copyright says
        failures.append(f"project_license {root.findtext('project_license')!r}")
    for f in failures:
        print("FAIL", f)
    if not failures:
        print(f"desktop entry and metainfo agree in {', '.join(languages)}; menu {in_menu[0]}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
