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
    board = wait_for(lambda: find(application, pyatspi.ROLE_TABLE))
    check(board is not None, "the board is a table")
    grid = cells(board)
    check(len(grid) == 25, "5 x 5 cells, found %d" % len(grid))
    pattern = re.compile(r"^Столбец [1-5], строка [1-5]: (пусто|конь)$")
    check(all(pattern.match(c.name) for c in grid.values()), "every cell named with column, row and state")
    knights = [pos for pos, c in grid.items() if c.name.endswith("конь")]
    check(len(knights) == 1, "one knight")
    focus_game()
    time.sleep(0.3)
    focused = [pos for pos, c in grid.items() if c.getState().contains(pyatspi.STATE_FOCUSED)]
    check(focused == knights, "the knight's cell has the focus")

    bar = find(application, pyatspi.ROLE_STATUS_BAR)
    labels = [bar.getChildAtIndex(i) for i in range(bar.childCount)] if bar else []
    check([l.getRole() for l in labels] == [pyatspi.ROLE_LABEL] * 2, "the status bar holds two labels")
    check(bool(labels) and re.match(r"^Возможно вариантов \d$", labels[0].name) is not None,
          "panel 0: " + (labels[0].name if labels else "none"))
    check(len(labels) > 1 and labels[1].name == "Сделано движений 0", "panel 1 before a move")

    # A move, found and made from what the reader says: the cell numbered, the knight on.
    (kc, kr) = knights[0]
    target = next((kc + dc, kr + dr) for dc, dr in [(-2, 1), (-2, -1), (-1, -2), (-1, 2), (1, 2), (1, -2), (2, -1), (2, 1)]
                  if (kc + dc, kr + dr) in grid)
    ext = grid[target].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    heard = []
    listener = lambda e: heard.append((e.type, e.source.name if e.source else ""))
    pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-name", "object:state-changed:focused")
    xdotool("mousemove", "--sync", str(ext.x + ext.width // 2), str(ext.y + ext.height // 2), "click", "1")
    context = GLib.MainContext.default()
    until = time.time() + 1.5
    while time.time() < until:
        context.iteration(False)
        time.sleep(0.01)
    pyatspi.Registry.deregisterEventListener(listener, "object:property-change:accessible-name", "object:state-changed:focused")
    names = [n for t, n in heard if t.startswith("object:property-change")]
    check(any(n.endswith(": 1") for n in names), "the numbered cell is announced")
    check("Сделано движений 1" in names, "the moves panel is announced")
    check(any(t.startswith("object:state-changed:focused") and n.endswith("конь") for t, n in heard),
          "the knight's new cell is announced as focused")
    check(grid[(kc, kr)].name.endswith(": 1"), "the vacated cell reads 1: " + grid[(kc, kr)].name)
    check(grid[target].name.endswith(": конь"), "the knight's new cell: " + grid[target].name)
    check(grid[target].getState().contains(pyatspi.STATE_FOCUSED), "the knight's new cell has the focus")
    check(labels[1].name == "Сделано движений 1", "panel 1 after the move: " + labels[1].name)

    # Every cell can be pressed by assistive technology.
    def actions(cell):
        a = cell.queryAction()
        return [a.getName(i).lower() for i in range(a.nActions)]
    offered = {tuple(actions(c)) for c in grid.values()}
    check(offered == {("press",)}, "every cell offers the press action: %s" % offered)

    def listen(seconds, act):
        heard = []
        listener = lambda e: heard.append((e.type, e.source.name if e.source else ""))
        kinds = ["object:property-change:accessible-name", "object:property-change:accessible-description",
                 "object:state-changed:focused"]
        pyatspi.Registry.registerEventListener(listener, *kinds)
        act()
        until = time.time() + seconds
        while time.time() < until:
            context.iteration(False)
            time.sleep(0.01)
        pyatspi.Registry.deregisterEventListener(listener, *kinds)
        return heard

    def press(cell):
        cell.queryAction().doAction(0)

    # Pressed by its action, a cell no knight's move away, a numbered one and the knight's
    # own do nothing and say nothing.
    before = {pos: c.name for pos, c in grid.items()}
    far = next(pos for pos in grid if abs(pos[0] - target[0]) + abs(pos[1] - target[1]) == 1)
    heard = listen(0.8, lambda: [press(grid[p]) for p in [far, (kc, kr), target]])
    check(heard == [], "no move, no event: %s" % heard)
    check({pos: c.name for pos, c in grid.items()} == before, "no move, no change")

    # A move by the action: each change told once, the new cell focused.
    (kc, kr) = target
    target = next((kc + dc, kr + dr) for dc, dr in [(-2, 1), (-2, -1), (-1, -2), (-1, 2), (1, 2), (1, -2), (2, -1), (2, 1)]
                  if (kc + dc, kr + dr) in grid and grid[(kc + dc, kr + dr)].name.endswith("пусто"))
    left_before = labels[0].name
    check(grid[target].description == "", "a free cell has no description")  # and a reader may keep that
    heard = listen(1.0, lambda: press(grid[target]))
    left = labels[0].name
    names = [n for t, n in heard if t == "object:property-change:accessible-name"]
    vacated = grid[(kc, kr)].name
    entered = grid[target].name
    check(vacated.endswith(": 2") and entered.endswith(": конь"), "the action moved the knight: %s / %s" % (vacated, entered))
    expected = sorted([vacated, entered, "Сделано движений 2"] + ([left] if left != left_before else []))
    check(sorted(names) == expected, "each name change once: %s" % names)
    focused = [n for t, n in heard if t == "object:state-changed:focused" and n.endswith("конь")]
    check(focused == [entered], "the new cell focused once: %s" % focused)
    counts = "Сделано движений 2. " + left
    check(grid[target].description == counts, "the knight's cell tells the counts: %r" % grid[target].description)
    check(grid[(kc, kr)].description == "", "the cell left tells them no more: %r" % grid[(kc, kr)].description)
    described = [n for t, n in heard if t == "object:property-change:accessible-description"]
    check(described == [vacated, entered], "both descriptions' changes told once, before the focus: %s" % described)
    order = [t for t, n in heard if n == entered]
    check(order[-1:] == ["object:state-changed:focused"], "the focus comes last: %s" % order)

    # The About window: a named picture and the credits as text.
    xdotool("key", "ctrl+a")
    picture = wait_for(lambda: find(application, pyatspi.ROLE_IMAGE, lambda n: n.startswith("Рисунок")), 10)
    check(picture is not None, "the About picture has a name")
    credits = find(application, pyatspi.ROLE_LABEL, lambda n: "Прыгунец!" in n and "Желаю успехов!" in n)
    check(credits is not None, "the credits are readable text")
    xdotool("key", "Escape")
    time.sleep(0.5)

    # A game played to its end from the corner: the name prompt's field is labelled.
    focus_game()
    xdotool("key", "9", "space")
    time.sleep(0.5)
    grid = cells(board)
    for cell in [(1, 2), (3, 1), (2, 3), (0, 4)]:
        ext = grid[cell].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", "--sync", str(ext.x + 15), str(ext.y + 15), "click", "1")
        time.sleep(0.3)
    time.sleep(0.5)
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
