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
     "windows/widgets/board_grid.cpp", "if (!QAccessible::isActive() || (event->modifiers()", "if ((event->modifiers()",
     r"^Windows\.PressesAndTheCurrentCell"),
    ("a move made but not announced, for a screen reader's player",
     "windows/accessibility/notifier.cpp", "    Announce(words::Joined(said));\n}", "}", r"atspi|orca"),
    ("every free cell said to be a jump away, for a screen reader's player",
     "windows/main_window/main_window.cpp", "[this](int col, int row) { return game_.IsMove(col, row); };",
     "[this](int col, int row) { return game_.Board[col][row] == 0; };", r"atspi"),
    ("the cursor left where it was when a window closes, for a screen reader's player",
     "windows/main_window/main_window.cpp", "        SetCurrentCell(game_.CurRow, game_.CurCol);\n        notices_->FocusReturned();",
     "        notices_->FocusReturned();", r"orca"),
    # The board's geometry and its screen reader's view.
    ("a screen reader's cell by index has column and row swapped",
     "windows/accessibility/board_accessible.cpp", "return Cell(index % board_->colCount(), index / board_->colCount());",
     "return Cell(index / board_->colCount(), index % board_->colCount());", r"BoardGeometry|atspi"),
    ("a screen reader's cell at (row, column) has them swapped",
     "windows/accessibility/board_accessible.cpp", "return Cell(column, row);", "return Cell(row, column);", r"BoardGeometry|atspi"),
    ("a press on the border's innermost pixel lands on a cell",
     "windows/geometry/board_geometry.h", "return client < 0 || client >= InnerExtent(cells) ? -1 : client / Pitch;",
     "return client < -1 || client >= InnerExtent(cells) ? -1 : (client < 0 ? 0 : client / Pitch);",
     r"BoardGeometry|^Game|^Windows"),
    ("the line after the last cell taken as a cell",
     "windows/geometry/board_geometry.h", "constexpr int InnerExtent(int cells) { return cells * Pitch - Line; }",
     "constexpr int InnerExtent(int cells) { return cells * Pitch; }", r"BoardGeometry|^Game|^Windows"),
    ("a cell painted one pixel off",
     "windows/widgets/board_grid.cpp", "return QRect(board::CellStart(col), board::CellStart(row), CellSize, CellSize);",
     "return QRect(board::CellStart(col) + 1, board::CellStart(row), CellSize, CellSize);", r"BoardGeometry|^Windows"),
    # The records file: replaced or rewritten, and the named temporary file.
    ("the in-place rewrite chosen where the file could have been replaced",
     "records/file/write_file.cpp", "(o.st.st_nlink > 1 || (!mayReplace && !IsRoot()))",
     "(o.st.st_nlink >= 1 || (!mayReplace && !IsRoot()))", r"^RecordsFileTest\.|^Shared\."),
    ("a player's save rewrites in place a file it could have replaced",
     "records/file/write_file.cpp", "if (o.kind == Opened::File && (o.st.st_nlink > 1 || (!mayReplace && !IsRoot())))",
     "if (o.kind == Opened::File && (o.st.st_nlink > 1 || (!mayReplace && !IsRoot()) || (::geteuid() != 0 && o.fd.get() >= 0)))",
     r"^RecordsOwners\."),
    ("O_EXCL dropped from the named temporary file",
     "records/file/write_file.cpp", "O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW", "O_WRONLY | O_CREAT | O_NOFOLLOW",
     r"records_named_temp|^RecordsFileTest\."),
    # Several games over one file.
    ("the last saver wins: no merge",
     "records/merge/records_merge.cpp", "if (!started_ || (!unknown_ && Matches(base_, now))) return table;",
     "return table;", r"^RecordsMerge|^Shared\.|records_fault_injection|TwoGamesOverOneFile"),
    ("Clear clears only what this game had seen",
     "records/file/records_file.cpp", "    Refresh(table);\n    merge_.Clear(table);", "    merge_.Clear(table);",
     r"^Shared\."),
    ("a merged entry skips the rules' qualification",
     "records/merge/records_merge.cpp", "if (Qualifies(merged, c.sizeIndex, c.entry.Moves()))", "if (true)",
     r"^RecordsMerge|^Shared\."),
    ("a finished game judged against the table as this game last saw it",
     "game/game.cpp", "    view_.RefreshRecords();\n", "", r"RecordAfterAnotherGamesClear"),
    ("a Clear replayed later clears everything the file then holds",
     "records/merge/records_merge.cpp", "    clear.all = unknown_;", "    clear.all = true;",
     r"^RecordsMerge|ClearThatFailedToSave"),
    ("a failed in-place rewrite left as it was written",
     "records/file/write_file.cpp", "    const bool undone = WriteAll(", "    const bool undone = false && WriteAll(",
     r"records_fault_injection"),
    ("a save that may have written is not recognised in the file",
     "records/merge/records_merge.cpp", "    if (maybe_ && Matches(*maybe_, now)) return Replayed(table, now, maybeUpTo_);\n", "",
     r"^RecordsMerge"),
    ("a passing error on the folder refuses the file for good",
     "records/file/resolve.cpp", "        default: return Target::Failed;", "        default: return Target::Refused;",
     r"records_fault_injection"),
    ("a file replaced between the look and the open is refused",
     "records/file/open_locked.cpp", "if (errno == ENOENT || errno == ELOOP) return Outcome::Again;",
     "if (errno == ENOENT || errno == ELOOP) { o.kind = Opened::Refused; return Outcome::Done; }",
     r"^Shared\.|records_on_other_file_systems"),
    ("a save takes no lock",
     "records/file/open_locked.cpp", "if (Lock(o.fd.get(), how) == Locked::No) return Outcome::Done;",
     "if (how == LOCK_SH && Lock(o.fd.get(), how) == Locked::No) return Outcome::Done;",
     r"^Shared\.|^RecordsFaults\."),
    ("the lock taken on the folder, which anybody who may read it can hold",
     "records/file/open_locked.cpp",
     "o.target.kind == Target::Missing ? how == LOCK_EX : InUserSpace(o.target.folder.get());", "true;",
     r"^RecordsOwners\."),
    ("a name missing for a moment (NTFS) taken as missing",
     "records/file/open_locked.cpp", "if (changed || std::binary_search(names_.begin(), names_.end(), name)) return true;",
     "if (changed) return true;", r"records_on_other_file_systems"),
    ("any name containing the file's counts as a rename in flight",
     "records/file/open_locked.cpp", "return IsTempName(e, name) && SaveInProgress(folder, e);",
     "return e.find(name) != std::string::npos;", r"records_fault_injection"),
    ("a read error counts as a read",
     "records/file/posix.cpp", "        if (n < 0) return false;\n        if (n == 0) break;", "        if (n <= 0) break;",
     r"records_fault_injection"),
    ("the in-place rewrite truncates first",
     "records/file/write_file.cpp", "    const off_t size = static_cast<off_t>(RecordsFileSize);\n",
     "    const off_t size = static_cast<off_t>(RecordsFileSize);\n    if (::ftruncate(fd, 0) != 0) return Written::Failed;\n",
     r"HardLinked|records_fault_injection"),
    ("the sweep takes young files and other users' for leftovers",
     "records/file/temp_names.cpp", "named.st_uid != ::geteuid() || now - named.st_mtim.tv_sec < LeftoverAgeSeconds", "false",
     r"Sweep|leftover_in_pid_namespace"),
    ("the lock wait has no end",
     "records/file/folder_lock.cpp", "interruptions.load() != seen || detail::NowUs() >= deadline; };",
     "interruptions.load() != seen; };",
     r"LockWait"),
    ("a signal does not cut the lock wait short",
     "records/file/folder_lock.cpp", "void InterruptLockWait() { interruptions.fetch_add(1); }", "void InterruptLockWait() {}",
     r"LockWait"),
    ("the ACL is not copied",
     "records/file/posix.cpp", "if (!acl && std::strncmp(n, \"user.\", 5) != 0) continue;", "if (true) continue;",
     r"AclAndAttributes"),
    ("a hard-linked file is replaced, splitting the link",
     "records/file/write_file.cpp", "(o.st.st_nlink > 1 || (!mayReplace && !IsRoot()))", "(!mayReplace && !IsRoot())",
     r"HardLinked"),
    ("a file system without chmod fails every save",
     "records/file/write_file.cpp", "if (::fchmod(fd, mode) != 0 && !NotSupported(errno)) return Made::Failed;",
     "if (::fchmod(fd, mode) != 0) return Made::Failed;", r"records_fault_injection"),
    ("root's folders in a player's home stay root's",
     "records/file/data_folder.cpp", "    if (!IsRoot()) return true;\n    struct stat above", "    return true;\n    struct stat above",
     r"^RecordsOwners\."),
    # What the board repaints.
    ("the board repaints when it loses the focus",
     "windows/widgets/board_grid.cpp", "void BoardGrid::focusOutEvent(QFocusEvent* event) { event->accept(); }",
     "void BoardGrid::focusOutEvent(QFocusEvent* event) { QWidget::focusOutEvent(event); }", r"RepaintsOnlyWhatChanged"),
    ("the board repaints on activation under a theme whose inactive colours differ",
     "windows/widgets/board_grid.cpp",
     "if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {", "if (false) {",
     r"RepaintsOnlyWhatChanged"),
    # Windows on the desktop.
    ("a dialog shown again is not run again: its exec ends",
     "windows/compositor/modal_windows.cpp", "} while (alive && dialog.property(ToShowAgain).toBool());", "} while (false);",
     r"ModalWindowShownAgain|WaylandSession"),
    ("a dialog under another one is shown again",
     "windows/compositor/modal_windows.cpp", " || QApplication::activeModalWidget() != &dialog)", ")", r"ModalWindowShownAgain"),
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
