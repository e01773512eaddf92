"""What the demo's scripts share (tools/demo-tour, tools/measure-demo):
the per-user folder of a returning player, a private virtual display, X
input events to the program's focused window, screenshots, bounded waits
(for the frames the counted program draws too), and ending what they
started.

Every wait is bounded; nothing here kills a process it did not start.
"""

import os
import re
import shutil
import signal
import struct
import subprocess
import time


def settings_bytes():
    """The settings file (vd.cfg) of a player who accepted the rules: 77
    little-endian words, the version 7 first, the rules flag at byte 92, the
    camera as a first run leaves it (tilt -60, turn 45, zoom 3: floats at
    184, 192 and 196)."""
    words = [0] * 77
    words[0] = 7
    words[92 // 4] = 1
    cfg = struct.pack("<77i", *words)
    return cfg[:184] + struct.pack("<f", -60.0) + cfg[188:192] + struct.pack("<ff", 45.0, 3.0) + cfg[200:]


def write_profile(home, profile="demo", language="fr", video_mode=6, sound=False, blood=False, opaque=True):
    """The profile folder of a returning player: the rules accepted, the
    language and the window size (video mode 6: 1024 x 768) set, with
    `sound` the sound effects on, with `blood` the blood of hits on and with
    `opaque` the windows' backgrounds opaque, so that the chat and the
    windows below do not show through (each also in a folder made before the
    demo had it). Files that exist are kept."""
    folder = os.path.join(home, "Valdrune", profile)
    os.makedirs(folder, exist_ok=True)
    ini = os.path.join(folder, "vd.ini")
    if not os.path.exists(ini):
        write_atomically(ini, ('#language = "%s"\n#video_mode = %d\n' % (language, video_mode)).encode())
    for wanted, option in ((sound, b"enable_sound"), (blood, b"enable_blood"),
                           (opaque, b"opaque_window_backgrounds")):
        if not wanted:
            continue
        with open(ini, "rb") as f:
            text = f.read()
        if not re.search(rb"^#" + option, text, re.M):
            write_atomically(ini, text + b"#" + option + b" = 1\n")
    cfg = os.path.join(folder, "vd.cfg")
    if not os.path.exists(cfg):
        write_atomically(cfg, settings_bytes())
    return folder


def write_atomically(path, data):
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def wait_for(predicate, seconds, step=0.1):
    """The predicate's first true value within that time, else None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


def frame_figures(path):
    """The last figures the frame counter (tools/frame_counter.c) wrote to
    that file, as a dict of ints ({} before the first frame)."""
    try:
        with open(path) as f:
            words = f.read().split()
    except OSError:
        return {}
    try:
        return {words[i]: int(words[i + 1]) for i in range(0, len(words) - 1, 2)}
    except ValueError:
        return {}


def wait_settled(path, ms, seconds, frames=3, running=None):
    """Waits until the counted program has drawn `frames` frames from now,
    the last of them at least ms later by its own clock (what it animates
    by that clock has moved on); False when that took longer than seconds
    (a loaded machine only makes it slower), or at once when `running` says
    the program has ended."""
    start = frame_figures(path)
    first, uptime = start.get("frames", -1), start.get("uptime_ms", -1)

    def drawn():
        now = frame_figures(path)
        return now.get("frames", -1) >= first + frames and now.get("uptime_ms", -1) >= uptime + ms

    def over():
        return "drawn" if drawn() else "ended" if running and not running() else None
    return wait_for(over, seconds, 0.02) == "drawn"


def focus_window(display, pid, seconds, running=None):
    """Gives the input focus to the visible window of that pid and checks it
    took it (no other window takes the keys); False after seconds, or at
    once when `running` says the program has ended."""
    env = dict(os.environ, DISPLAY=display)

    def output(*arguments):
        try:
            done = subprocess.run(["xdotool"] + list(arguments), env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, timeout=30)
        except subprocess.TimeoutExpired:
            return ""
        return done.stdout.decode().split("\n")[0].strip()

    def focused():
        window = output("search", "--onlyvisible", "--pid", str(pid))
        if not window:
            return False
        output("windowfocus", "--sync", window)
        return output("getwindowfocus") == window

    def over():
        return "focused" if focused() else "ended" if running and not running() else None
    return wait_for(over, seconds) == "focused"


# Display numbers tried for a private Xvfb, from the first on.
FIRST_DISPLAY = 100
LAST_DISPLAY = 1100


def display_in_use(number):
    """A number another X server may hold: its lock file or its socket is
    there. A server started with -displayfd writes no lock file, and one
    killed leaves its files behind: a server started on such a number
    would take over the socket's path while the old one may keep the
    abstract socket that clients try first; a client's cookie then meets
    the wrong server and the display does not open."""
    return os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number)


def lock_holder(number):
    """The process id an X server wrote in that number's lock file, or None."""
    try:
        with open("/tmp/.X%d-lock" % number) as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return None


def end_with_parent():
    """In a child before it runs its program: the child gets a TERM when
    the process that started it ends, a kill included (Linux only)."""
    try:
        import ctypes
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def start_xvfb(processes, size="1024x768x24"):
    """Starts Xvfb on a display number no other X server holds (see
    display_in_use). It writes its lock file, as every X server started
    without -displayfd does, so that any other picker (xvfb-run -a reads the
    lock files alone) passes the number over; it takes clients once its
    lock names it and its socket is there. A server that finds the number
    taken first ends at once, and the next number is tried. Xvfb ends with
    this process, even when that is killed. Its display name, or None. The
    process joins `processes`."""
    if not shutil.which("Xvfb"):
        return None
    for number in range(FIRST_DISPLAY, LAST_DISPLAY):
        if display_in_use(number):
            continue
        xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", size, "-noreset", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
                                preexec_fn=end_with_parent)
        if wait_for(lambda: xvfb.poll() is not None or serves(xvfb, number), 120, 0.02) and xvfb.poll() is None:
            processes.append(xvfb)
            return ":%d" % number
        stop(xvfb)
    return None


def serves(xvfb, number):
    """Whether that Xvfb holds the number: its lock names it and its
    socket is there."""
    return lock_holder(number) == xvfb.pid and os.path.exists("/tmp/.X11-unix/X%d" % number)


def xdotool(display, *arguments):
    """X input events on that display; False when xdotool is missing."""
    if not shutil.which("xdotool"):
        return False
    subprocess.run(["xdotool"] + list(arguments), env=dict(os.environ, DISPLAY=display),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    return True


def screenshot(display, path, size="1024x768"):
    """The client's window (at the top left: there is no window manager) as
    a PNG; True when the file was written."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["import", "-display", display, "-window", "root", "-crop", size + "+0+0", "+repage", path],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    return os.path.exists(path)


def stop(process):
    """Ends what the script started: the client, Xvfb or the server (its
    process group when it leads one)."""
    if process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM) if os.getpgid(process.pid) == process.pid else process.terminate()
    except OSError:
        pass
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(process.pid, signal.SIGKILL) if os.getpgid(process.pid) == process.pid else process.kill()
        except OSError:
            pass
        process.wait()
