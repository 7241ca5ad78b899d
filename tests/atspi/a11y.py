"""What the two screen reader checks share: the tally of checks, waiting, the AT-SPI bus,
the game's application on it and a search below it. pyatspi is imported only once the
bus is up, by the first search."""
import subprocess
import sys
import time

failures = []
passes = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    (passes if ok else failures).append(what)


def summary():
    print("%d passed, %d failed" % (len(passes), len(failures)))


def wait_for(find, seconds=20, step=0.05):
    until = time.time() + seconds
    while True:
        found = find()
        if found or time.time() >= until:
            return found
        time.sleep(step)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout


def bus_up():
    # The game connects to the accessibility bus once, at start-up: it must be there first.
    return subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                           "org.a11y.Bus.GetAddress"], capture_output=True).returncode == 0


def app():
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "prygunets":
            return a
    return None


def find(root, role, name=None):
    import pyatspi
    return pyatspi.findDescendant(root, lambda o: o is not None and o.getRole() == role
                                  and (name is None or name(o.name)))


def tour(n, start):
    """A knight's tour of n x n from start, as a list of (column, row): the fewest onward
    moves first, backtracking where that runs into a corner."""
    jumps = [(-2, 1), (-2, -1), (-1, -2), (-1, 2), (1, 2), (1, -2), (2, -1), (2, 1)]
    path, seen = [start], {start}

    def onward(c):
        return [(c[0] + dc, c[1] + dr) for dc, dr in jumps
                if 0 <= c[0] + dc < n and 0 <= c[1] + dr < n and (c[0] + dc, c[1] + dr) not in seen]

    def extend():
        if len(path) == n * n:
            return True
        for nxt in sorted(onward(path[-1]), key=lambda c: len(onward(c))):
            path.append(nxt)
            seen.add(nxt)
            if extend():
                return True
            seen.discard(path.pop())
        return False

    return path if extend() else None
