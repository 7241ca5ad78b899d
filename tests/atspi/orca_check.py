"""Plays a game through Orca by the press actions of the cells and buttons only, and
checks what Orca says after each move and at the end. Usage: orca_check.py GAME WORK"""
import atexit
import os
import re
import subprocess
import sys
import time

from a11y import app, bus_up, check, failures, find, summary, wait_for, xdotool

SKIPPED = 77
game_path, work = sys.argv[1], sys.argv[2]
# The game's own locale (GAME_LANG; Orca keeps the session's) and what it says in it.
game_lang = os.environ.get("GAME_LANG", "")
WORDS = {
    "ru": dict(cell="Столбец %d, строка %d: конь", made="Сделано движений %d", end="Вам некуда больше двинуться!",
               caption="Вы попали в рекорды!", prompt="Ваше имя:", unknown="Неизвестный", close="Ок"),
    "en": dict(cell="Column %d, row %d: knight", made="Moves made %d", end="You have no moves left!",
               caption="You made the high scores!", prompt="Your name:", unknown="Unknown", close="OK"),
}[game_lang[:2] if game_lang[:2] in ("en",) else "ru"]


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

    def wait_for(self, wanted, seconds):
        """Waits until every wanted text was said; returns (all said, utterances, seconds taken)."""
        begun = time.time()
        said = wait_for(lambda: (lambda s: s if all(any(w in u for u in s) for w in wanted) else None)(self.since()),
                        seconds, 0.02)
        return said is not None, self.since(), time.time() - begun


launcher = start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])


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
game = start([game_path], env=env, stderr=subprocess.DEVNULL)


def press(obj):
    action = obj.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    action.doAction(names.index("press") if "press" in names else 0)


try:
    application = wait_for(app, 20)
    check(application is not None, "the game is on the AT-SPI bus with Orca running")
    if application is None:
        raise SystemExit
    board = wait_for(lambda: find(application, pyatspi.ROLE_TABLE), 10)
    bar = find(application, pyatspi.ROLE_STATUS_BAR)
    window = wait_for(lambda: xdotool("search", "--onlyvisible", "--pid", str(game.pid)).split())
    xdotool("windowfocus", "--sync", window[0])
    # Start rule "corner" and a new game: the knight on the first cell of the first row.
    xdotool("key", "9", "space")
    time.sleep(1)
    table = board.queryTable()
    check(table.getAccessibleAt(0, 0).name == WORDS["cell"] % (1, 1), "a new game from the corner")

    # A short game, every move by the cell's press action: it ends with no move left.
    path = [(1, 2), (3, 1), (2, 3), (0, 4)]
    for move, (col, row) in enumerate(path, 1):
        cell = table.getAccessibleAt(row, col)
        knight = WORDS["cell"] % (col + 1, row + 1)
        made = WORDS["made"] % move
        speech.mark()
        press(cell)
        if move < len(path):
            said_all, said, took = speech.wait_for([knight, made], 1.0)
            check(said_all, "move %d: Orca says %r and %r within a second (%.2f s): %s" % (move, knight, made, took, said))
            left = bar.getChildAtIndex(0).name
            check(any(left in u for u in said), "move %d: and the moves left as the status shows them, %r" % (move, left))
            time.sleep(0.3)
            told = [u for u in speech.since() if made in u]
            check(len(told) == 1, "move %d: the counts said once: %s" % (move, told))
    # The last move: the end-of-game words with the score, as the status shows it.
    end = WORDS["end"]
    said_all, said, took = speech.wait_for([end, WORDS["made"] % 4], 3.0)
    check(said_all, "the end of the game is said with its score (%.2f s): %s" % (took, said))
    message = wait_for(lambda: find(application, pyatspi.ROLE_ALERT), 5)
    ok = message and find(message, pyatspi.ROLE_PUSH_BUTTON, lambda n: n == "OK")
    check(bool(ok), "the message's OK button")
    speech.mark()
    if ok:
        press(ok)
    # 4 moves beat the default table: the name prompt, its field focused and its label read.
    said_all, said, took = speech.wait_for([WORDS["caption"], WORDS["prompt"]], 3.0)
    check(said_all, "the record prompt and its field's label are said: %s" % said)
    field = wait_for(lambda: find(application, pyatspi.ROLE_TEXT), 5)
    check(field is not None and field.getState().contains(pyatspi.STATE_FOCUSED), "the name field has the focus")
    prompt = field and pyatspi.findAncestor(field, lambda o: o.getRole() == pyatspi.ROLE_DIALOG)
    ok = prompt and find(prompt, pyatspi.ROLE_PUSH_BUTTON, lambda n: n == "OK")
    if ok:
        press(ok)
    # The records window: the entry made by actions is there like any other.
    records = wait_for(lambda: find(application, pyatspi.ROLE_TABLE_CELL, lambda n: n == WORDS["unknown"]), 5)
    check(records is not None, "the game's record is in the records window")
    close = records and find(pyatspi.findAncestor(records, lambda o: o.getRole() == pyatspi.ROLE_DIALOG),
                             pyatspi.ROLE_PUSH_BUTTON, lambda n: n == WORDS["close"])
    if close:
        press(close)
    fresh = wait_for(lambda: board.queryTable().getAccessibleAt(0, 0).name == WORDS["cell"] % (1, 1), 5)
    check(bool(fresh), "the next game is running")
finally:
    stop_all()
    out.close()

summary()
if failures:
    print("Orca's log: " + log)
sys.exit(1 if failures else 0)
