"""Starts the AT-SPI bus and a screen reader (Orca, or a bare listener that asks each
event's source what Orca asks first), then runs the command given and passes on its exit."""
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
    orca = subprocess.Popen(["orca", "--user-prefs", os.path.join(os.environ["HOME"], "orca")],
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
try:
    env = dict(os.environ)
    if listener != "Orca":
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"  # no screen reader to turn it on
    rc = subprocess.run(sys.argv[1:], env=env).returncode
finally:
    for p in reversed(started):
        p.terminate()
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
sys.exit(rc)
