#!/usr/bin/env python3
"""Mutation run: each fault below is applied alone to a copy of the tree, the copy is
rebuilt, and the tests that should catch the fault run with a time bound. A fault whose
tests still pass survived: the tests do not catch what they claim. Run by hand (it
rebuilds once per fault, some minutes in all); as root the file system and privilege
tests run too.

Usage: python3 scripts/mutate.py [--keep DIR] [--only SUBSTRING]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

# (what the fault is, file, exact text, replacement, ctest -R pattern)
FAULTS = [
    # The keyboard and the words for a screen reader's player.
    ("the keys act on the board without a screen reader, for a screen reader's player",
     "windows/ui/board_grid.cpp", "if (!QAccessible::isActive() || (event->modifiers()", "if ((event->modifiers()",
     r"^Windows\.PressesAndTheCurrentCell"),
    ("a move made but not announced, for a screen reader's player",
     "windows/ui/accessibility.cpp", "    Announce(words::Joined(said));\n}", "}", r"atspi|orca"),
    ("every free cell said to be a jump away, for a screen reader's player",
     "windows/ui/main_window.cpp", "[this](int col, int row) { return game_.IsMove(col, row); };",
     "[this](int col, int row) { return game_.Board[col][row] == 0; };", r"atspi"),
    ("the cursor left where it was when a window closes, for a screen reader's player",
     "windows/ui/main_window.cpp", "        SetCurrentCell(game_.CurRow, game_.CurCol);\n        notices_->FocusReturned();",
     "        notices_->FocusReturned();", r"orca"),
    # The board's geometry and its screen reader's view.
    ("a screen reader's cell by index has column and row swapped",
     "windows/ui/accessibility.cpp", "return Cell(index % board_->colCount(), index / board_->colCount());",
     "return Cell(index / board_->colCount(), index % board_->colCount());", r"BoardGeometry|atspi"),
    ("a screen reader's cell at (row, column) has them swapped",
     "windows/ui/accessibility.cpp", "return Cell(column, row);", "return Cell(row, column);", r"BoardGeometry|atspi"),
    ("a press on the border's innermost pixel lands on a cell",
     "windows/geometry/board_geometry.h", "return client < 0 || client >= InnerExtent(cells) ? -1 : client / Pitch;",
     "return client < -1 || client >= InnerExtent(cells) ? -1 : (client < 0 ? 0 : client / Pitch);",
     r"BoardGeometry|^Game|^Windows"),
    ("the line after the last cell taken as a cell",
     "windows/geometry/board_geometry.h", "constexpr int InnerExtent(int cells) { return cells * Pitch - Line; }",
     "constexpr int InnerExtent(int cells) { return cells * Pitch; }", r"BoardGeometry|^Game|^Windows"),
    ("a cell painted one pixel off",
     "windows/ui/board_grid.cpp", "return QRect(board::CellStart(col), board::CellStart(row), CellSize, CellSize);",
     "return QRect(board::CellStart(col) + 1, board::CellStart(row), CellSize, CellSize);", r"BoardGeometry|^Windows"),
    # The records file: replaced or rewritten, and the named temporary file.
    ("the in-place rewrite chosen where the file could have been replaced",
     "records/records_file.cpp", "if (exists && (o.st.st_nlink > 1 ||", "if (exists && (o.st.st_nlink >= 1 ||",
     r"^RecordsFileTest\.|^Shared\."),
    ("O_EXCL dropped from the named temporary file",
     "records/records_file.cpp", "O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW", "O_WRONLY | O_CREAT | O_NOFOLLOW",
     r"records_named_temp|^RecordsFileTest\."),
    # Several games over one file.
    ("the last saver wins: no merge",
     "records/records_file.cpp", "if (state_ == State::NotLoaded || (state_ != State::Unread && unchanged)) return table;",
     "return table;", r"^Shared\.|records_fault_injection|TwoGamesOverOneFile"),
    ("Clear clears only what this game had seen",
     "records/records_file.cpp", "    changes_.push_back(Change {true, 0, {}});\n", "", r"^Shared\."),
    ("a merged entry skips the rules' qualification",
     "records/records_file.cpp", "if (Qualifies(merged, c.sizeIndex, c.entry.Moves()))", "if (true)", r"^Shared\."),
    ("a file replaced between the look and the open is refused",
     "records/records_file.cpp", "if (errno == ENOENT || errno == ELOOP) continue;",
     "if (errno == ENOENT || errno == ELOOP) { o.kind = Opened::Refused; return o; }",
     r"^Shared\.|records_on_other_file_systems"),
    ("a save takes no lock",
     "records/records_file.cpp", "if (o.target.folder.valid() && Lock(o.target.folder.get(), how) == Locked::No) return o;",
     "if (how == LOCK_SH && o.target.folder.valid() && Lock(o.target.folder.get(), how) == Locked::No) return o;",
     r"^Shared\.|^RecordsFaults\."),
    ("a name missing for a moment (NTFS) taken as missing",
     "records/records_file.cpp", "const bool wait = o.target.folder.valid() &&", "const bool wait = false &&",
     r"records_on_other_file_systems"),
    ("a read error counts as a read",
     "records/records_file.cpp", "        if (n < 0) return false;\n        if (n == 0) break;", "        if (n <= 0) break;",
     r"records_fault_injection"),
    ("the in-place rewrite truncates first",
     "records/records_file.cpp", "bool RewriteInPlace(int fd, const struct stat& st, const RecordsTable& table) {\n",
     "bool RewriteInPlace(int fd, const struct stat& st, const RecordsTable& table) {\n    if (::ftruncate(fd, 0) != 0) return false;\n",
     r"HardLinked|records_fault_injection"),
    ("the sweep takes young files and other users' for leftovers",
     "records/records_file.cpp", "named.st_uid != ::geteuid() || now - named.st_mtim.tv_sec < LeftoverAgeSeconds", "false",
     r"Sweep|leftover_in_pid_namespace"),
    ("the lock wait has no end",
     "records/records_file.cpp", "if (interruptions.load() != seen || NowMs() >= deadline) return Locked::No;", "",
     r"LockWait"),
    ("a signal does not cut the lock wait short",
     "records/records_file.cpp", "void InterruptLockWait() { interruptions.fetch_add(1); }", "void InterruptLockWait() {}",
     r"LockWait"),
    ("the ACL is not copied",
     "records/records_file.cpp", "if (!acl && std::strncmp(n, \"user.\", 5) != 0) continue;", "if (true) continue;",
     r"AclAndAttributes"),
    ("a hard-linked file is replaced, splitting the link",
     "records/records_file.cpp", "(o.st.st_nlink > 1 || (!mayReplace && !IsRoot()))", "(!mayReplace && !IsRoot())",
     r"HardLinked"),
    ("a file system without chmod fails every save",
     "records/records_file.cpp", "if (::fchmod(fd.get(), mode) != 0 && !NotSupported(errno)) return fail();",
     "if (::fchmod(fd.get(), mode) != 0) return fail();", r"records_fault_injection"),
    ("root's folders in a player's home stay root's",
     "records/records_file.cpp", "    if (!IsRoot()) return true;\n    struct stat above", "    return true;\n    struct stat above",
     r"^RecordsOwners\."),
    # Windows on the desktop.
    ("a dialog shown again is not run again: its exec ends",
     "windows/dialogs/dialogs.cpp", "} while (alive && dialog.property(ToShowAgain).toBool());", "} while (false);",
     r"ModalWindowShownAgain|WaylandSession"),
    ("a dialog under another one is shown again",
     "windows/dialogs/dialogs.cpp", " || QApplication::activeModalWidget() != &dialog)", ")", r"ModalWindowShownAgain"),
    ("a dialog's first showing runs off the screen",
     "windows/dialogs/dialogs.cpp", "if (const QScreen* screen = mainWindow_->screen())",
     "if (const QScreen* screen = nullptr)", r"WindowCentredOnTheMainOne"),
    ("the set-group-ID privilege kept",
     "windows/main.cpp", "if (!DropSetIdPrivileges()) {", "if (false && !DropSetIdPrivileges()) {", r"set_id_dropped"),
]


def run(cmd, cwd, timeout, env=None):
    try:
        p = subprocess.run(cmd, cwd=cwd, env=env, timeout=timeout, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return p.returncode, p.stdout.decode(errors="replace")
    except subprocess.TimeoutExpired:
        return "timeout", ""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--keep", help="work in this folder and keep it")
    ap.add_argument("--only", help="only the faults whose description contains this")
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    args = ap.parse_args()
    top = subprocess.check_output(["git", "rev-parse", "--show-toplevel"], text=True).strip()
    work = args.keep or tempfile.mkdtemp(prefix="mutate.")
    src, build = os.path.join(work, "src"), os.path.join(work, "build")
    files = subprocess.check_output(["git", "ls-files", "-co", "--exclude-standard"], cwd=top, text=True).split("\n")
    for f in filter(None, files):
        if os.path.isfile(os.path.join(top, f)):
            os.makedirs(os.path.dirname(os.path.join(src, f)), exist_ok=True)
            shutil.copy2(os.path.join(top, f), os.path.join(src, f))
    home = tempfile.mkdtemp(prefix="mutate-home.")
    env = {"PATH": "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin", "LANG": "C.UTF-8", "HOME": home}
    rc, out = run(["cmake", "-S", src, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DBUILD_TESTING=ON"], work, 600, env)
    if rc != 0:
        sys.exit("configure failed:\n" + out)
    build_cmd = ["cmake", "--build", build, "-j%d" % args.jobs]
    rc, out = run(build_cmd, work, 1800, env)
    if rc != 0:
        sys.exit("the unmutated tree does not build:\n" + out[-3000:])

    faults = [f for f in FAULTS if not args.only or args.only in f[0]]
    survivors, results = [], []
    for what, path, old, new, tests in faults:
        full = os.path.join(src, path)
        text = open(full).read()
        if text.count(old) != 1:
            results.append(("STALE", what, "the text to change is found %d times" % text.count(old)))
            survivors.append(what)
            continue
        open(full, "w").write(text.replace(old, new))
        started = time.time()
        rc, out = run(build_cmd, work, 1800, env)
        if rc != 0:
            verdict, detail = "killed", "by the build"
        else:
            rc, out = run(["ctest", "-R", tests, "--timeout", "60", "--no-tests=error", "-j%d" % args.jobs],
                          build, 900, env)
            if rc == "timeout" or rc != 0:
                failed = [l.split(" - ")[1].split(" (")[0] for l in out.splitlines() if " - " in l and "(" in l]
                verdict, detail = "killed", ("timed out" if rc == "timeout" else "by " + ", ".join(failed[:3]))
            else:
                verdict, detail = "SURVIVED", "tests " + tests + " all passed"
                survivors.append(what)
        results.append((verdict, what, "%s (%.0f s)" % (detail, time.time() - started)))
        open(full, "w").write(text)
        print("%-8s %s: %s" % results[-1], flush=True)

    run(build_cmd, work, 1800, env)
    print("\n%d faults, %d killed, %d survived" % (len(faults), len(faults) - len(survivors), len(survivors)))
    for s in survivors:
        print("  survived: " + s)
    shutil.rmtree(home, ignore_errors=True)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if survivors else 0)


if __name__ == "__main__":
    main()
