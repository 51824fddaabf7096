#!/usr/bin/env python3
"""The shipped program measured from outside, as a restaurant's tablet runs it.

    window_probe.py APP DATADIR PORT DATABASE OUT.json [--visits N] [--memory-only | --window-only]

APP runs against the loopback server of DATADIR on PORT (scripts/db-server), database DATABASE
(the demo restaurant with a full room added, see scripts/bench), always with --server and
--config. Measured:

- in a window on a virtual X display of its own (Xvfb, 1200 x 1920), on the real clock:
  the time from starting the process to its first drawn frame (five starts on one profile, after a first); then the application's own
  frame loop (no script: demo waiter 2222 signs in with clicks the X server is given), on the
  table overview, the program's CPU time over 40 s of the overview left alone (and the X
  server's beside it), its resident memory, the blink period (a patch of a blinking tile read
  back from the X server, every change timed) and the refresh interval (the overview's checks of
  the change log, timed by the database server's general log);
- headless at 1200 x 1920 (simulated clock): the resident memory on each screen it shows
  (sign-in, overview, order screen) and over N visits of a table's order screen, then, in the
  same process, back at sign-in, the settings and the menu manager's form (the settings service
  code of the run's own settings folder opens them); in a second run, the form's palette picker
  open (its shadow picture on screen).

--memory-only measures the headless part alone, --window-only the window alone.
"""
import ctypes
import json
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

WIDTH, HEIGHT = 1200, 1920
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)


def monotonic_ms():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC) / 1e6


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / tick


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None


class Xvfb:
    """A virtual X display of this run's own; Xvfb picks a free display number."""

    def __init__(self):
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    break
                number += c
        if not number.strip():
            self.proc.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """Reads pixels back from the X server (what the window really shows)."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open the X display " + display)
        self.root = self.x.XDefaultRootWindow(self.dpy)
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x.XFlush.argtypes = [ctypes.c_void_p]

    def tap(self, x, y):
        """A mouse click at the screen's pixel (x, y), as a waiter's finger."""
        self.xtst.XTestFakeMotionEvent(ctypes.c_void_p(self.dpy), -1, int(x), int(y), 0)
        self.xtst.XTestFakeButtonEvent(ctypes.c_void_p(self.dpy), 1, 1, 0)
        self.x.XFlush(self.dpy)
        time.sleep(0.05)
        self.xtst.XTestFakeButtonEvent(ctypes.c_void_p(self.dpy), 1, 0, 0)
        self.x.XFlush(self.dpy)
        time.sleep(0.2)

    def tap_design(self, x, y):
        """The same at a point of the 640 x 1136 design frame (top left origin)."""
        self.tap(x * WIDTH / 640, y * HEIGHT / 1136)

    def grab(self, x, y, w, h):
        img = self.x.XGetImage(self.dpy, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            return None
        data = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * h)
        self.x.XFree(img.contents.data)
        self.x.XFree(img)
        return data


def first_difference(a, b):
    step = 1 << 16
    for i in range(0, min(len(a), len(b)), step):
        if a[i:i + step] != b[i:i + step]:
            for j in range(i, min(i + step, len(a))):
                if a[j] != b[j]:
                    return j
    return None


def blink_period(screen, seconds):
    """Changes of a patch of a blinking tile, timed; the median and mean time between them."""
    whole = screen.grab(0, 0, WIDTH, HEIGHT)
    found = None
    deadline = time.monotonic() + 3
    while found is None and time.monotonic() < deadline:
        time.sleep(0.05)
        now = screen.grab(0, 0, WIDTH, HEIGHT)
        found = first_difference(whole, now)
    if found is None:
        return None
    px = found // 4
    x, y = min(px % WIDTH, WIDTH - 4), min(px // WIDTH, HEIGHT - 4)
    changes = []
    last = screen.grab(x, y, 4, 4)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        patch = screen.grab(x, y, 4, 4)
        if patch != last:
            changes.append(time.monotonic())
            last = patch
        time.sleep(0.001)
    gaps = [b - a for a, b in zip(changes, changes[1:])]
    if len(gaps) < 3:
        return None
    return {"median_s": statistics.median(gaps), "mean_s": (changes[-1] - changes[0]) / len(gaps),
            "changes": len(changes)}


def sql(datadir, statements):
    done = subprocess.run([os.path.join(root, "scripts", "db-server"), "sql", datadir], input=statements,
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("sql failed: " + done.stderr)
    return done.stdout


# The settings service code of the run's own settings folder, tapped on the sign-in keypad, then
# the settings' menu manager and a new group's form; then its palette picker.
SERVICE_CODE = "24681357"
MENU_FORM = """settle
tap 320 345
tap 106 538
tap 534 538
tap 320 731
tap 106 345
tap 534 345
tap 320 538
tap 106 731
tap 443 1071
settle
tap-text Menu manager
settle
tap 332 1071
settle
wait 1
"""
PALETTE_PICKER = """tap 320 413
wait 0.5
expect-text Palettes
wait 1
"""

SIGN_IN = """settle
tap 320 345
tap 320 345
tap 320 345
tap 320 345
tap 534 924
settle
wait 0.5
"""


class Run:
    """The application with its standard error read line by line."""

    def __init__(self, app, args, env, profile):
        self.started_ms = monotonic_ms()
        self.proc = subprocess.Popen([app, "--profile", profile] + args, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True, env=env)
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stderr:
            self.lines.append((monotonic_ms(), line.rstrip("\n")))

    def wait_for(self, pattern, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end and self.proc.poll() is None:
            if any(re.search(pattern, text) for _, text in self.lines):
                return True
            time.sleep(0.05)
        return any(re.search(pattern, text) for _, text in self.lines)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.reader.join(5)


def main():
    app, datadir, port, database, out = sys.argv[1:6]
    visits = 1000
    memory_only = "--memory-only" in sys.argv
    if "--visits" in sys.argv:
        visits = int(sys.argv[sys.argv.index("--visits") + 1])
    work = tempfile.mkdtemp(prefix="dunmo-window-probe.")
    try:
        measure(app, datadir, port, database, out, visits, work, memory_only)
    finally:
        subprocess.run(["rm", "-rf", work])


def measure(app, datadir, port, database, out, visits, work, memory_only):
    conf = os.path.join(work, "probe.conf")
    # The throwaway server's password (DUNMO_DB_PASSWORD, as scripts/db-server was given it), in
    # settings only this user reads, removed with the work folder.
    fd = os.open(conf, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w") as f:
        f.write(f"port = {port}\ndatabase = {database}\n")
        if os.environ.get("DUNMO_DB_PASSWORD"):
            f.write(f"password = {os.environ['DUNMO_DB_PASSWORD']}\n")
    common = ["--config", conf, "--server", "127.0.0.1", "--verbose"]
    result = {}
    if not memory_only:
        measure_window(app, datadir, work, common, result)
    if "--window-only" not in sys.argv:
        measure_memory(app, datadir, work, common, visits, result)
    json.dump(result, open(out, "w"), indent=1)


def measure_window(app, datadir, work, common, result):
    xvfb = Xvfb()
    try:
        env = dict(os.environ, DISPLAY=xvfb.display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("WAYLAND_DISPLAY", None)

        # First frame in the window, five launches on one tablet's profile (the first one warms the
        # file cache and leaves the display's answer in the profile, as a tablet's first start).
        quick = os.path.join(work, "quick.txt")
        with open(quick, "w") as f:
            f.write("wait 0\n")
        firsts = []
        profile = tempfile.mkdtemp(dir=work)
        for i in range(6):
            run = Run(app, ["--size", f"{WIDTH}x{HEIGHT}", "--script", quick, "--shots", work] + common, env,
                      profile)
            run.proc.wait(60)
            run.reader.join(5)
            for _, text in run.lines:
                m = re.search(r"first frame drawn at (\d+) us", text)
                if m and i > 0:
                    firsts.append(int(m.group(1)) / 1e3 - run.started_ms)
        result["window_first_frame_ms"] = firsts

        # The overview left alone in the window.
        sql(datadir, "SET GLOBAL log_output = 'TABLE'; TRUNCATE TABLE mysql.general_log; "
                     "SET GLOBAL general_log = 1;")
        # The application's own loop, no script: waiter 2222 signs in with the mouse.
        run = Run(app, ["--size", f"{WIDTH}x{HEIGHT}"] + common, env, tempfile.mkdtemp(dir=work))
        try:
            screen = Screen(xvfb.display)
            if not run.wait_for(r"first frame drawn", 30):
                raise RuntimeError("the window did not open: " + "\n".join(t for _, t in run.lines[-20:]))
            time.sleep(0.5)
            for _ in range(4):
                screen.tap_design(320, 345)
            screen.tap_design(534, 924)
            if not run.wait_for(r"INFO screen .*Tables", 30):
                raise RuntimeError("the overview did not open: " + "\n".join(t for _, t in run.lines[-20:]))
            renderer = [t for _, t in run.lines if " INFO window " in t or "draws on the CPU" in t]
            result["window_renderer"] = renderer
            time.sleep(3)  # the first refresh and the overview's own start-up work
            pid = run.proc.pid
            c0, x0, t0 = cpu_seconds(pid), cpu_seconds(xvfb.proc.pid), time.monotonic()
            time.sleep(40)
            c1, x1, t1 = cpu_seconds(pid), cpu_seconds(xvfb.proc.pid), time.monotonic()
            result["idle_cpu_s_per_minute"] = (c1 - c0) * 60 / (t1 - t0)
            result["idle_xserver_cpu_s_per_minute"] = (x1 - x0) * 60 / (t1 - t0)
            result["window_overview_rss_mb"] = rss_mb(pid)
            result["blink"] = blink_period(screen, 12)
        finally:
            run.stop()
        stamps = sql(datadir, "SET GLOBAL general_log = 0; SELECT UNIX_TIMESTAMP(event_time) FROM "
                              "mysql.general_log WHERE command_type IN ('Query', 'Execute') AND argument LIKE "
                              "'%FROM table_changes%' ORDER BY event_time;").split()
        times = []
        for s in stamps:
            try:
                t = float(s)
            except ValueError:
                continue
            # One refresh may send more than one statement about the change log.
            if not times or t - times[-1] > 1.0:
                times.append(t)
        gaps = [b - a for a, b in zip(times, times[1:])]
        result["refresh_interval_s"] = gaps
    finally:
        xvfb.stop()


def memory_run(app, work, common, env, name, lines):
    """Runs the script `lines` headless at tablet size; the resident memory readings (time, MB)
    and the screens it showed (time opened, name)."""
    script = os.path.join(work, name + ".txt")
    with open(script, "w") as f:
        f.write("".join(lines))
    run = Run(app, ["--headless", "--size", f"{WIDTH}x{HEIGHT}", "--script", script, "--shots", work] + common, env,
              tempfile.mkdtemp(dir=work))
    samples = []
    while run.proc.poll() is None:
        r = rss_mb(run.proc.pid)
        if r is not None:
            samples.append((monotonic_ms(), r))
        time.sleep(0.01)
    run.reader.join(5)
    screens = [(t, re.search(r"INFO screen (\S+)", text).group(1)) for t, text in run.lines
               if re.search(r"INFO screen (\S+)", text)]
    return run, samples, screens


def readings_by_screen(samples, screens):
    """Each screen shown, in order, with its resident memory once it settled: the last reading
    before the next screen (the most it held, for the last screen, whose end is the exit)."""
    out = []
    for i, (t, name) in enumerate(screens):
        last = i + 1 == len(screens)
        end = float("inf") if last else screens[i + 1][0]
        inside = [r for ts, r in samples if t <= ts < end]
        if inside:
            out.append((name, max(inside) if last else inside[-1]))
    return out


def measure_memory(app, datadir, work, common, visits, result):
    # Memory headless at tablet size, by screen, then over the order screen's visits, then back at
    # sign-in, the settings and the menu manager's form.
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
               XDG_CONFIG_HOME=os.path.join(work, "config"))
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    subprocess.run([app, "--set-service-code"], input=SERVICE_CODE + "\n", text=True, env=env,
                   stdout=subprocess.DEVNULL, check=True)
    visit = "tap-text 5\nsettle\nkey escape\nsettle\n"
    # Signing out through the overview's side panel, back to the sign-in keypad.
    sign_out = "wait 1\ntap 49 49\nwait 0.3\ntap 79 1004\nsettle\nwait 1\n"
    lines = [SIGN_IN, "wait 1\n", "tap-text 5\nsettle\nwait 1\n", "key escape\nsettle\nwait 1\n"]
    # Back from the form to the settings, so the form's reading is the settled one as well.
    lines += [visit] * visits + [sign_out, MENU_FORM, "key escape\nsettle\nwait 1\nkey escape\nsettle\nwait 1\n"]
    # The statements about the menu over the run, from the server's general log.
    sql(datadir, "SET GLOBAL log_output = 'TABLE'; TRUNCATE TABLE mysql.general_log; SET GLOBAL general_log = 1;")
    try:
        run, samples, screens = memory_run(app, work, common, env, "memory", lines)
    finally:
        counts = sql(datadir, "SET GLOBAL general_log = 0; SELECT SUM(argument LIKE '%FROM menu %'), "
                              "SUM(argument LIKE '%FROM menu_changes%'), SUM(argument LIKE '%FROM items %') FROM "
                              "mysql.general_log WHERE command_type IN ('Query', 'Execute');").split()
    try:
        # Reads of the whole group list, looks at the menu's version (the groups come with it only
        # when it moved), reads of items.
        result["memory_menu_statements"] = {"groups": int(counts[-3]), "version": int(counts[-2]),
                                            "items": int(counts[-1])}
    except (ValueError, IndexError):
        pass
    by_screen = {}
    order_visits = []
    for name, reading in readings_by_screen(samples, screens):
        by_screen.setdefault(name, []).append(reading)
        result.setdefault("memory_screens", []).append([name, reading])
        if "Order" in name:
            order_visits.append(reading)
    result["memory_by_screen_mb"] = {k: max(v) for k, v in by_screen.items()}
    result["memory_order_visits_mb"] = {str(n): order_visits[n - 1] for n in [1] + list(range(100, visits + 1, 100))
                                        if n <= len(order_visits)}
    result["memory_order_visits"] = len(order_visits)
    result["memory_exit"] = run.proc.returncode
    if run.proc.returncode != 0:
        result["memory_log_tail"] = [t for _, t in run.lines[-10:]]

    # The palette picker, in a run of its own that ends with it open (its shadow picture on
    # screen): the overview, a few order screens, signing out, the form, the picker.
    lines = [SIGN_IN, "wait 1\n"] + [visit] * 10 + [sign_out, MENU_FORM, PALETTE_PICKER]
    run, samples, screens = memory_run(app, work, common, env, "picker", lines)
    shown = readings_by_screen(samples, screens)
    if run.proc.returncode == 0 and shown and "MenuManager" in shown[-1][0]:
        result["memory_palette_picker_mb"] = shown[-1][1]
    else:
        result["memory_picker_log_tail"] = [t for _, t in run.lines[-10:]]


if __name__ == "__main__":
    main()
