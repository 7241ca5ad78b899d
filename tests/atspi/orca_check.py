"""Plays the game through Orca as a player who cannot see the board: a whole 5 x 5 tour
from the corner with the arrows and Return alone, its end, the record prompt and the
records window, then moves made by Orca's own click, and the records and About windows
closed mid-game. Checks what Orca says, read from its debug log. Every wait is generous
and fails only when the words never come. Usage: orca_check.py GAME WORK"""
import atexit
import os
import re
import subprocess
import sys
import time

from a11y import app, bus_up, check, failures, find, summary, tour, wait_for, xdotool

SKIPPED = 77
WAIT = 20  # seconds for Orca to say something: far more than it ever needs
game_path, work = sys.argv[1], sys.argv[2]
# The game's own locale (GAME_LANG; Orca keeps the session's) and what the game says in it.
game_lang = os.environ.get("GAME_LANG", "")
W = {
    "ru": dict(cell="Столбец %d, строка %d: %s", column="Столбец", knight="конь", jump="пусто, можно прыгнуть",
               made="Сделано движений %d", corner="Начать. В углу", board="Доска 5 x 5", no_move="Сюда прыгнуть нельзя",
               bonus="Вы заняли все поле! Бонус +4 движений!", caption="Вы попали в рекорды!", prompt="Ваше имя:",
               unknown="Неизвестный", records="Рекорды", about="О Программе"),
    "en": dict(cell="Column %d, row %d: %s", column="Column", knight="knight", jump="empty, can jump",
               made="Moves made %d", corner="Start. Corner", board="Board 5 x 5", no_move="No jump there",
               bonus="You covered the whole board! Bonus +4 moves!", caption="You got a high score!",
               prompt="Your name:", unknown="Unknown", records="High scores", about="About"),
}["en" if game_lang.startswith("en") else "ru"]


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


started = []


def start(command, **kwargs):
    process = subprocess.Popen(command, **kwargs)
    started.append(process)
    return process


def stop_all():
    for process in reversed(started):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()


atexit.register(stop_all)  # whatever fails, nothing started here outlives the check


def skip(reason):
    stop_all()
    print("skipped: " + reason)
    sys.exit(SKIPPED)


class Abort(Exception):
    """Stops the check where going on could only fail again."""


class Speech:
    """What Orca said, from its debug log: one entry per utterance, after a mark."""
    # Orca 43 writes the voice right after the quote ('text'{...}), Orca 48 after a
    # space ('text' {...}).
    LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+| )?(?:\{|None|$)")

    def __init__(self, path):
        self.path = path
        self.offset = 0

    def mark(self):
        self.offset = len(read(self.path))

    def since(self):
        return [m.group(1) for m in map(self.LINE.search, read(self.path)[self.offset:].splitlines()) if m]

    def wait_for(self, wanted):
        """Waits until every wanted text was said; returns (all said, utterances)."""
        said = wait_for(lambda: (lambda s: s if all(any(w in u for u in s) for w in wanted) else None)(self.since()),
                        WAIT, 0.02)
        return said is not None, self.since()

    def settle(self, quiet=0.5):
        """Waits, as a player listens, until Orca has caught up: its log still for a moment."""
        last = [len(read(self.path)), time.time()]

        def still():
            size = len(read(self.path))
            if size != last[0]:
                last[:] = [size, time.time()]
            return time.time() - last[1] >= quiet
        wait_for(still, WAIT)

    def heard(self, what, wanted, show=True):
        ok, said = self.wait_for(wanted)
        missing = [w for w in wanted if not any(w in u for u in said)]
        check(ok, "%s: Orca says %s%s" % (what, " and ".join(repr(w) for w in wanted),
                                           "" if ok else "; never said in %d s: %r, said: %s" % (WAIT, missing, said)))
        if not ok and len(failures) >= 3:
            raise Abort  # the rest would wait in vain, and the test's time would run out first
        return said


# As a desktop's session does it: a window manager, which gives the focus back to the
# game when a window over it closes, and the accessibility bus started by the session bus
# on first use, with the display in its environment, so that the registry can click.
if subprocess.run(["sh", "-c", "command -v openbox"], capture_output=True).returncode != 0:
    skip("openbox is not installed")
wm = start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
if not wait_for(lambda: "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                     capture_output=True, text=True).stdout, 20):
    skip("openbox did not take the screen")
if not wait_for(bus_up, 20):
    skip("the AT-SPI bus did not start")

# Our own speech-dispatcher on the session's runtime folder, which Orca then finds.
speechd = start(["speech-dispatcher", "--run-single", "--timeout", "0",
                 "--config-dir", os.path.join(os.environ["XDG_CONFIG_HOME"], "speech-dispatcher")],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
if not wait_for(lambda: os.path.exists(socket) or speechd.poll() is not None, 20) or speechd.poll() is not None:
    skip("speech-dispatcher did not start")

# Orca's debug log is where its speech is read from; the customizations, run at its
# start, make that log line-buffered so that it can be read as Orca goes.
prefs = os.path.join(work, "orca")
with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
    f.write("import orca.debug\n"
            "if orca.debug.debugFile:\n"
            "    orca.debug.debugFile.reconfigure(line_buffering=True)\n")
# Orca runs once per user, and "--replace" would kill the player's own screen reader.
if subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True).returncode == 0:
    skip("another Orca of this user is running, and Orca runs once per user")
log = os.path.join(work, "orca.log")
# "43.1" from Orca 43, "Orca version 48.1, AT-SPI2 version: …" from Orca 48.
version = re.search(r"\d+", subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout)
orca_version = int(version.group()) if version else 0
out = open(os.path.join(work, "orca.out"), "w")
orca = start(["orca", "--user-prefs", prefs, "--debug-file", log], stdout=out, stderr=subprocess.STDOUT)
# The last line Orca logs before its event loop: Orca 43 and Orca 48 word it apart.
READY = ("ORCA: Startup complete", "ORCA: Starting Atspi main event loop")


def orca_ready():
    text = read(log)
    return any(line in text for line in READY)


if not wait_for(lambda: orca.poll() is not None or orca_ready(), 30) or orca.poll() is not None:
    why = "it exited with status %d" % orca.poll() if orca.poll() is not None else "no start-up in its log in 30 s"
    skip("Orca did not start (%s): %s" % (why, " ".join(read(os.path.join(work, "orca.out")).split()[-30:])))
speech = Speech(log)
check("Speech Dispatcher service failed" not in read(log), "Orca speaks through speech-dispatcher")

import pyatspi  # noqa: E402  (the bus must be up first)

# No accessibility switch for the game: a running screen reader turns Qt's on.
env = dict(os.environ, QT_QPA_PLATFORM="xcb")
env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
if game_lang:
    env["LANG"] = game_lang
speech.mark()
game = start([game_path], env=env, stderr=subprocess.DEVNULL)


def cell(col, row, what):
    return W["cell"] % (col + 1, row + 1, what)


def keys(*names):
    xdotool("key", "--delay", "40", *names)


def arrows(frm, to):
    (c, r), (tc, tr) = frm, to
    return (["Right"] * (tc - c) + ["Left"] * (c - tc) + ["Down"] * (tr - r) + ["Up"] * (r - tr))


try:
    application = wait_for(app, 20)
    check(application is not None, "the game is on the AT-SPI bus with Orca running")
    if application is None:
        raise Abort
    window = wait_for(lambda: xdotool("search", "--onlyvisible", "--pid", str(game.pid)).split())
    xdotool("windowfocus", "--sync", window[0])
    # At start the reader stands on the knight's cell.
    speech.heard("at start", [W["knight"], W["made"] % 0])

    # Start rule "corner", said, and a new game: the knight on the first cell.
    speech.mark()
    keys("9")
    speech.heard("key 9", [W["corner"]])
    speech.mark()
    keys("space")
    speech.heard("a new game", [W["board"], cell(0, 0, W["knight"]), W["made"] % 0])

    # Return on a cell that is no move says so, and moves nothing.
    speech.mark()
    keys("Return")
    speech.heard("Return on the knight's own cell", [W["no_move"]])

    # The whole tour with the arrows and Return alone: each move said, the cell entered and
    # the counts, once; the cells on the way say whether the knight can jump there.
    path = tour(5, (0, 0))
    pressed = 0
    for move in range(1, len(path)):
        col, row = path[move]
        # As a player does: the arrows to a cell, listening, then Return.
        way = arrows(path[move - 1], path[move])
        speech.mark()
        keys(*way)
        speech.heard("move %d: the arrows to the cell" % move, [cell(col, row, W["jump"])])
        speech.mark()
        keys("Return")
        pressed += len(way) + 1
        made = W["made"] % move
        if move < len(path) - 1:
            said = speech.heard("move %d" % move, [cell(col, row, W["knight"]), made])
            time.sleep(0.3)
            said = speech.since()
            told = [u for u in said if made in u]
            check(len(told) == 1, "move %d: the counts said once: %s" % (move, told))
            check(not any(u.count(W["column"]) > 1 for u in said), "move %d: one cell said, not a row: %s" % (move, said))
    check(pressed / (len(path) - 1) <= 6, "%d keys for %d moves" % (pressed, len(path) - 1))

    # The last move: the end with the score, then the record prompt.
    speech.heard("the end of the tour", [W["bonus"], W["made"] % 24])
    message = wait_for(lambda: find(application, pyatspi.ROLE_ALERT), WAIT)
    check(message is not None, "the end-of-game message is open")
    speech.mark()
    keys("Return")
    speech.heard("the record prompt", [W["caption"], W["prompt"], W["unknown"]])
    field = wait_for(lambda: find(application, pyatspi.ROLE_TEXT), WAIT)
    check(field is not None and field.getState().contains(pyatspi.STATE_FOCUSED), "the name field has the focus")
    xdotool("type", "--delay", "60", "Ivan")
    check(wait_for(lambda: field.queryText().getText(0, -1) == "Ivan", WAIT) is not None, "the name typed")
    # The name echoed to its end before Return: an Orca 48 still busy with it takes the
    # records window, already open when it gets to Return, for one it has told.
    speech.settle()
    speech.mark()
    keys("Return")
    # The records window: its table of this size read from the top, the name typed first.
    records = wait_for(lambda: find(application, pyatspi.ROLE_DIALOG, lambda n: n == W["records"]), WAIT)
    check(records is not None, "the records window is open")
    speech.heard("the records window", [W["records"]])
    speech.mark()
    keys("Tab", "Down", "Up")  # the table's first row, where the focus lands
    speech.heard("the records table", ["Ivan"])
    speech.mark()
    keys("Escape")
    # The next game, told as the focus comes back to the board.
    speech.heard("back on the board after the records window", [cell(0, 0, W["knight"]), W["made"] % 0])

    # Ten moves by Orca's own click (a pointer click where the reader stands), each said.
    for move in range(1, 11):
        col, row = path[move]
        keys(*arrows(path[move - 1], path[move]))
        speech.heard("move %d by Orca's click: the cell reached" % move, [cell(col, row, W["jump"])])
        speech.mark()
        keys("KP_Divide")
        speech.heard("move %d by Orca's click" % move, [cell(col, row, W["knight"]), W["made"] % move])
    # Orca 43 clicks with the pointer where the session is set up as a desktop's (else it
    # falls back on the cell's action); Orca 48 presses the cell's action first, always.
    if orca_version >= 48:
        clicks = read(log).count("AXEventSynthesizer: ' press ' on [table cell")
        check(clicks >= 10, "Orca's clicks pressed the cells: %d" % clicks)
    else:
        clicks = read(log).count("Generating b1c mouse event")
        check(clicks >= 10, "Orca's clicks were pointer clicks: %d" % clicks)

    # Mid-game, the records and the About window closed with Escape: the knight's cell said.
    knight = cell(path[10][0], path[10][1], W["knight"])
    keys("Left")  # the reader away from the knight
    for shortcut, title in [("ctrl+r", W["records"]), ("ctrl+a", W["about"])]:
        speech.mark()
        keys(shortcut)
        speech.heard("%s opens a window" % shortcut, [title])
        speech.mark()
        keys("Escape")
        speech.heard("Escape from the window of %s" % shortcut, [knight, W["made"] % 10])
except Abort:
    check(False, "stopped after the failures above")
finally:
    stop_all()
    out.close()

summary()
if failures:
    print("Orca's log: " + log)
sys.exit(1 if failures else 0)
