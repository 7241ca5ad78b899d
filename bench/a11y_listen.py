"""Starts the AT-SPI bus and a screen reader (Orca, or a bare listener that asks each
event's source what Orca asks first), then runs the command given and passes on its exit.
With Orca, it also tells how long after each of the game's moves Orca said it: the
command writes each move's time of day to $A11Y_MOVE_TIMES, Orca's debug log has when
it spoke."""
import os
import shutil
import subprocess
import sys
import time


def wait_for(ok, seconds):
    until = time.time() + seconds
    while not ok() and time.time() < until:
        time.sleep(0.05)
    return ok()


started = []
launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
started.append(launcher)
wait_for(lambda: subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                 "org.a11y.Bus.GetAddress"], capture_output=True).returncode == 0, 20)
listener = "none"
# Orca runs once per user; "--replace" would kill the user's own screen reader.
orca_running = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True).returncode == 0
if orca_running:
    print("another Orca of this user is running: a bare listener instead", flush=True)
if shutil.which("orca") and shutil.which("speech-dispatcher") and os.environ.get("A11Y_LISTENER") != "bare" \
        and not orca_running:
    started.append(subprocess.Popen(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir",
                                     os.path.join(os.environ["XDG_CONFIG_HOME"], "speech-dispatcher")],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    time.sleep(0.5)
    prefs = os.path.join(os.environ["HOME"], "orca")
    with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
        f.write("import orca.debug\n"
                "if orca.debug.debugFile:\n"
                "    orca.debug.debugFile.reconfigure(line_buffering=True)\n")
    orca_log = os.path.join(os.environ["HOME"], "orca.log")
    orca = subprocess.Popen(["orca", "--user-prefs", prefs, "--debug-file", orca_log],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started.append(orca)
    time.sleep(3)
    if orca.poll() is None:
        listener = "Orca"
if listener == "none":
    code = ("import pyatspi\n"
            "def heard(e):\n"
            "    s = e.source\n"
            "    if s is not None: s.name, s.getRole(), s.getState()\n"
            "pyatspi.Registry.registerEventListener(heard, 'object:', 'focus:', 'window:')\n"
            "pyatspi.Registry.start()\n")
    started.append(subprocess.Popen(["/usr/bin/python3", "-c", code]))
    time.sleep(2)
    listener = "a bare pyatspi listener"
print("listening: " + listener, flush=True)


def seconds(clock):
    h, m, s = clock.split(":")
    return int(h) * 3600 + int(m) * 60 + float(s)


def speech_after_moves(times_path, log_path):
    """Per move, the time from the move to the first utterance of its count."""
    try:
        moves = [line.split() for line in open(times_path)]
        log = open(log_path, encoding="utf-8", errors="replace").read().splitlines()
    except OSError:
        return
    spoken = [(seconds(line[:15]), line) for line in log if "SPEECH OUTPUT:" in line and "Столбец" in line]
    delays, unsaid = [], []
    for number, clock in moves:
        at = seconds(clock)
        said = next((t for t, line in spoken if t >= at and "Сделано движений %s." % number in line), None)
        if said is not None:
            delays.append(said - at)
        else:
            unsaid.append(number)
    if delays:
        delays.sort()
        print("speech after a move, from Orca's log: median %.0f ms, slowest %.0f ms; %d of %d moves said"
              % (1000 * delays[len(delays) // 2], 1000 * delays[-1], len(delays), len(moves))
              + ("; not said: moves %s" % " ".join(unsaid) if unsaid else ""), flush=True)


try:
    env = dict(os.environ)
    if listener == "Orca":
        env["A11Y_MOVE_TIMES"] = os.path.join(os.environ["HOME"], "move-times")
    if listener != "Orca":
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"  # no screen reader to turn it on
    rc = subprocess.run(sys.argv[1:], env=env).returncode
    if listener == "Orca":
        speech_after_moves(env["A11Y_MOVE_TIMES"], orca_log)
finally:
    for p in reversed(started):
        p.terminate()
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
sys.exit(rc)
