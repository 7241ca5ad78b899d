"""Reads the running game through AT-SPI, as a screen reader would, and plays through it."""
import os
import re
import subprocess
import sys
import time

from a11y import app, bus_up, check, failures, find, summary, wait_for, xdotool


launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])


wait_for(bus_up, 20)
import pyatspi  # noqa: E402  (the bus must be up first)
from gi.repository import GLib  # noqa: E402

pyatspi.Registry.getDesktop(0).childCount  # the registry itself, started on demand

env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
game = subprocess.Popen([sys.argv[1]], env=env, stderr=subprocess.DEVNULL)


def cells(table):
    t = table.queryTable()
    return {(c, r): t.getAccessibleAt(r, c) for r in range(t.nRows) for c in range(t.nColumns)}


def focus_game():
    window = wait_for(lambda: xdotool("search", "--onlyvisible", "--pid", str(game.pid)).split())
    xdotool("windowfocus", "--sync", window[0])


try:
    application = wait_for(app)
    check(application is not None, "the game is on the AT-SPI bus")
    # A pane with the table interface: a reader reads a table's whole row as a move changes rows.
    board = wait_for(lambda: find(application, pyatspi.ROLE_PANEL, lambda n: n == "Доска 5 x 5"))
    check(board is not None and "Table" in pyatspi.listInterfaces(board), "the board, a grid of cells")
    grid = cells(board)
    check(len(grid) == 25, "5 x 5 cells, found %d" % len(grid))
    pattern = re.compile(r"^Столбец [1-5], строка [1-5]: (пусто|конь)(, можно прыгнуть)?$")
    check(all(pattern.match(c.name) for c in grid.values()), "every cell named with column, row and state")
    knights = [pos for pos, c in grid.items() if c.name.endswith("конь")]
    check(len(knights) == 1, "one knight")
    jumps = [(-2, 1), (-2, -1), (-1, -2), (-1, 2), (1, 2), (1, -2), (2, -1), (2, 1)]

    def reachable_ok():
        (c, r) = next(pos for pos, x in grid.items() if x.name.endswith("конь"))
        said = {pos for pos, x in grid.items() if x.name.endswith("можно прыгнуть")}
        free = {(c + dc, r + dr) for dc, dr in jumps if (c + dc, r + dr) in grid
                and grid[(c + dc, r + dr)].name.split(": ")[1].startswith("пусто")}
        return said == free, sorted(said), sorted(free)
    ok, said, free = reachable_ok()
    check(ok, "the cells a jump reaches say so: %s, the jumps %s" % (said, free))
    focus_game()
    focused = wait_for(lambda: [pos for pos, c in grid.items() if c.getState().contains(pyatspi.STATE_FOCUSED)])
    check(focused == knights, "the knight's cell has the focus: %s" % focused)

    bar = find(application, pyatspi.ROLE_STATUS_BAR)
    labels = [bar.getChildAtIndex(i) for i in range(bar.childCount)] if bar else []
    check([l.getRole() for l in labels] == [pyatspi.ROLE_LABEL] * 2, "the status bar holds two labels")
    check(bool(labels) and re.match(r"^Возможно вариантов \d$", labels[0].name) is not None,
          "panel 0: " + (labels[0].name if labels else "none"))
    check(len(labels) > 1 and labels[1].name == "Сделано движений 0", "panel 1 before a move")

    context = GLib.MainContext.default()
    kinds = ["object:property-change:accessible-name", "object:property-change:accessible-description",
             "object:state-changed:focused", "object:state-changed:showing", "object:announcement"]
    SAID = "said"  # what the game says: a shown notification's name, or where Qt announces, the words

    def event(e):
        if e.type == "object:announcement":
            return (SAID, e.any_data)
        return (SAID if e.type == "object:state-changed:showing" else e.type, e.source.name if e.source else "")

    def listen(act, done=None):
        """The events that act sets off: until done(events) holds (at most 20 s, then what
        came), or, with no done, in a quiet second. The game sends each change's events
        together, the announcement last, so nothing of it comes after."""
        heard = []
        listener = lambda e: heard.append(event(e))
        pyatspi.Registry.registerEventListener(listener, *kinds)
        act()
        until = time.time() + (20 if done else 1)
        while time.time() < until and not (done and done(heard)):
            context.iteration(False)
            time.sleep(0.01)
        while context.pending():
            context.iteration(False)
        pyatspi.Registry.deregisterEventListener(listener, *kinds)
        return heard

    def announced(heard):
        return any(t == SAID for t, n in heard)

    # A move, found and made from what the reader says: the cell numbered, the knight on.
    (kc, kr) = knights[0]
    target = next((kc + dc, kr + dr) for dc, dr in [(-2, 1), (-2, -1), (-1, -2), (-1, 2), (1, 2), (1, -2), (2, -1), (2, 1)]
                  if (kc + dc, kr + dr) in grid)
    ext = grid[target].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    heard = listen(lambda: xdotool("mousemove", "--sync", str(ext.x + ext.width // 2), str(ext.y + ext.height // 2),
                                   "click", "1"), announced)
    names = [n for t, n in heard if t.startswith("object:property-change")]
    check(any(n.endswith(": 1") for n in names), "the numbered cell is announced")
    check("Сделано движений 1" in names, "the moves panel is announced")
    entered = "Столбец %d, строка %d: конь" % (target[0] + 1, target[1] + 1)
    shown = [n for t, n in heard if t == SAID]
    check(shown == [entered + ". Сделано движений 1. " + labels[0].name], "the move is announced once: %s" % shown)
    check(grid[(kc, kr)].name.endswith(": 1"), "the vacated cell reads 1: " + grid[(kc, kr)].name)
    check(grid[target].name.endswith(": конь"), "the knight's new cell: " + grid[target].name)
    check(grid[target].getState().contains(pyatspi.STATE_FOCUSED), "the knight's new cell has the focus")
    check(labels[1].name == "Сделано движений 1", "panel 1 after the move: " + labels[1].name)
    ok, said, free = reachable_ok()
    check(ok, "after the move, the cells a jump reaches say so: %s, the jumps %s" % (said, free))

    # Every cell can be pressed by assistive technology.
    def actions(cell):
        a = cell.queryAction()
        return [a.getName(i).lower() for i in range(a.nActions)]
    offered = {tuple(actions(c)) for c in grid.values()}
    check(offered == {("press",)}, "every cell offers the press action: %s" % offered)

    def press(cell):
        cell.queryAction().doAction(0)

    # Pressed by its action, a cell no knight's move away, a numbered one and the knight's
    # own do nothing and say nothing.
    before = {pos: c.name for pos, c in grid.items()}
    far = next(pos for pos in grid if abs(pos[0] - target[0]) + abs(pos[1] - target[1]) == 1)
    heard = listen(lambda: [press(grid[p]) for p in [far, (kc, kr), target]])
    check(heard == [], "no move, no event: %s" % heard)
    check({pos: c.name for pos, c in grid.items()} == before, "no move, no change")

    # A move by the action: each change told once, the move announced.
    (kc, kr) = target
    target = next((kc + dc, kr + dr) for dc, dr in [(-2, 1), (-2, -1), (-1, -2), (-1, 2), (1, 2), (1, -2), (2, -1), (2, 1)]
                  if (kc + dc, kr + dr) in grid and ": пусто" in grid[(kc + dc, kr + dr)].name)
    left_before = labels[0].name
    check(grid[target].description == "", "a free cell has no description")  # and a reader may keep that
    before = {pos: c.name for pos, c in grid.items()}
    heard = listen(lambda: press(grid[target]), announced)
    left = labels[0].name
    names = [n for t, n in heard if t == "object:property-change:accessible-name"]
    vacated = grid[(kc, kr)].name
    entered = grid[target].name
    check(vacated.endswith(": 2") and entered.endswith(": конь"), "the action moved the knight: %s / %s" % (vacated, entered))
    changed = sorted([c.name for pos, c in grid.items() if c.name != before[pos]] + ["Сделано движений 2"]
                     + ([left] if left != left_before else []))
    check(sorted(names) == changed, "each name change once, the cells a jump reaches now among them: %s" % names)
    focused = [n for t, n in heard if t == "object:state-changed:focused"]
    check(focused == [], "a move is no focus change: %s" % focused)
    counts = "Сделано движений 2. " + left
    check(grid[target].description == counts, "the knight's cell tells the counts: %r" % grid[target].description)
    check(grid[(kc, kr)].description == "", "the cell left tells them no more: %r" % grid[(kc, kr)].description)
    described = [n for t, n in heard if t == "object:property-change:accessible-description"]
    check(described == [vacated, entered], "both descriptions' changes told once: %s" % described)
    shown = [n for t, n in heard if t == SAID]
    check(shown == [entered + ". " + counts], "the move announced once, with the cell and the counts: %s" % shown)
    check([t for t, n in heard][-1:] == [SAID], "the announcement comes last: %s" % heard)

    # The keyboard, for a screen reader's player: the arrows move the focus cell, which is
    # not the knight; Return on a cell that is no move says so, on a jump's cell moves.
    focus_game()
    (kc, kr) = target
    step = (1, 0) if (kc + 1, kr) in grid else (-1, 0)
    key = "Right" if step == (1, 0) else "Left"
    heard = listen(lambda: xdotool("key", key), lambda h: any(t.endswith("focused") for t, n in h))
    beside = grid[(kc + step[0], kr)].name
    check([n for t, n in heard if t == "object:state-changed:focused"] == [beside], "%s: the focus on %r: %s" % (key, beside, heard))
    check(grid[(kc, kr)].name.endswith("конь"), "the knight stays")
    heard = listen(lambda: xdotool("key", "Return"), announced)
    check([n for t, n in heard if t == SAID] == ["Сюда прыгнуть нельзя"],
          "Return on a cell that is no move says so: %s" % heard)
    check(labels[1].name == "Сделано движений 2", "and moves nothing: " + labels[1].name)
    # Up to the board's edge and once past it: the cell at the edge said again.
    edge = listen(lambda: xdotool("key", "--delay", "50", *["Up"] * (kr + 1)), announced)
    top = grid[(kc + step[0], 0)].name
    check([n for t, n in edge if t == SAID] == [top], "past the edge, the cell said again: %s" % edge)
    # Onto a jump's cell and Return: the move, made by the press the mouse makes.
    (jc, jr) = next((kc + dc, kr + dr) for dc, dr in jumps if (kc + dc, kr + dr) in grid
                    and grid[(kc + dc, kr + dr)].name.endswith("можно прыгнуть"))
    (cc, cr) = (kc + step[0], 0)
    way = (["Right"] * (jc - cc) + ["Left"] * (cc - jc) + ["Down"] * (jr - cr) + ["Up"] * (cr - jr))
    listen(lambda: xdotool("key", "--delay", "50", *way),
           lambda h: grid[(jc, jr)].getState().contains(pyatspi.STATE_FOCUSED))
    check(grid[(jc, jr)].getState().contains(pyatspi.STATE_FOCUSED), "the arrows reach the jump's cell")
    heard = listen(lambda: xdotool("key", "Return"), announced)
    check(grid[(jc, jr)].name.endswith(": конь") and labels[1].name == "Сделано движений 3",
          "Return made the move: %s, %s" % (grid[(jc, jr)].name, labels[1].name))
    shown = [n for t, n in heard if t == SAID]
    check(shown == [grid[(jc, jr)].name + ". Сделано движений 3. " + labels[0].name], "and it is announced: %s" % shown)

    # The About window: a named picture and the credits as text.
    xdotool("key", "ctrl+a")
    picture = wait_for(lambda: find(application, pyatspi.ROLE_IMAGE, lambda n: n.startswith("Рисунок")), 10)
    check(picture is not None, "the About picture has a name")
    credits = find(application, pyatspi.ROLE_LABEL, lambda n: "Прыгунец!" in n and "Желаю успехов!" in n)
    check(credits is not None, "the credits are readable text")
    xdotool("key", "Escape")
    check(picture is not None and wait_for(lambda: not picture.getState().contains(pyatspi.STATE_SHOWING)),
          "Escape closes the About window")

    # A game played to its end from the corner: the name prompt's field is labelled.
    focus_game()
    xdotool("key", "9", "space")
    board = wait_for(lambda: find(application, pyatspi.ROLE_PANEL, lambda n: n == "Доска 5 x 5"))
    grid = cells(board)
    check(wait_for(lambda: grid[(0, 0)].name.endswith("конь") and labels[1].name == "Сделано движений 0"),
          "a new game from the corner")
    for move, cell in enumerate([(1, 2), (3, 1), (2, 3), (0, 4)], 1):
        ext = grid[cell].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", "--sync", str(ext.x + 15), str(ext.y + 15), "click", "1")
        if move < 4:
            wait_for(lambda: labels[1].name == "Сделано движений %d" % move)
    check(wait_for(lambda: find(application, pyatspi.ROLE_ALERT)) is not None, "the end-of-game message")
    xdotool("key", "Return")  # "Вам некуда больше двинуться!"
    field = wait_for(lambda: find(application, pyatspi.ROLE_TEXT), 10)
    check(field is not None, "the name prompt's field")
    if field is not None:
        labelled = [t.name for rel in field.getRelationSet()
                    if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY
                    for t in [rel.getTarget(i) for i in range(rel.getNTargets())]]
        check("Ваше имя:" in labelled or field.name == "Ваше имя:", "labelled by 'Ваше имя:': %s / %s" % (labelled, field.name))
finally:
    game.terminate()
    try:
        game.wait(10)
    except subprocess.TimeoutExpired:
        game.kill()
    launcher.terminate()

summary()
sys.exit(1 if failures else 0)
