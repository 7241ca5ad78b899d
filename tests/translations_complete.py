#!/usr/bin/env python3
"""Every text of the game has a finished English and German translation.

lupdate reads the sources afresh into a copy of each .ts: a new text comes in
unfinished, one gone from the sources is dropped. Each message must then be
translated, keep its %1 … markers and its leading and trailing spaces (the rules
append numbers to the panels' texts), and the .ts in the tree must hold exactly
these messages.
Usage: translations_complete.py LUPDATE SOURCE_DIR TS...
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def messages(path):
    out = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for m in context.iter("message"):
            t = m.find("translation")
            out[(name, m.findtext("source"))] = (t.text or "", t.get("type"))
    return out


def main():
    lupdate, source_dir, ts_files = sys.argv[1], sys.argv[2], sys.argv[3:]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for ts in ts_files:
            fresh = os.path.join(tmp, os.path.basename(ts))
            shutil.copy(ts, fresh)
            subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete",
                            os.path.join(source_dir, "windows"), "-ts", fresh], check=True)
            now, kept = messages(fresh), messages(ts)
            name = os.path.basename(ts)
            for key in sorted(set(now) | set(kept)):
                where = f"{name}: [{key[0]}] {key[1]!r}"
                if key not in kept:
                    failures.append(f"{where}: not in the .ts (run lupdate)")
                    continue
                if key not in now:
                    failures.append(f"{where}: no longer in the sources")
                    continue
                text, kind = now[key]
                source = key[1]
                if kind in ("unfinished", "vanished", "obsolete") or not text:
                    failures.append(f"{where}: not translated")
                elif sorted(re.findall(r"%\d", text)) != sorted(re.findall(r"%\d", source)):
                    failures.append(f"{where}: markers differ in {text!r}")
                elif (source[:1] == " ") != (text[:1] == " ") or (source[-1:] == " ") != (text[-1:] == " "):
                    failures.append(f"{where}: spaces at the ends differ in {text!r}")
            if not now:
                failures.append(f"{name}: lupdate found no text at all")
            print(f"{name}: {len(now)} texts")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
