"""What the measuring scripts of bench/ share: a virtual X server, the
stand-in lobby, the client's command line, and the resident memory and CPU
time of a running process read from /proc."""
import os
import subprocess
import threading
import time

TIMEOUT_S = 30
LOBBY_TITLE = "Bench Lobby"


def programs(build_dir, *relative):
    """Absolute paths of programs in the build folder; ends the script with a
    message when one is missing."""
    paths = [os.path.join(os.path.abspath(build_dir), r) for r in relative]
    for p in paths:
        if not os.access(p, os.X_OK):
            raise SystemExit(f"{p} is missing; build {build_dir} first (with MJ_BUILD_BENCH on)")
    return paths


class XServer:
    """A virtual X server (Xvfb) on a display of its own, for as long as the
    `with` block lasts: the window system the program meets on a desktop,
    where the offscreen platform hides what X costs (the OpenGL integration,
    fonts and pictures over the wire)."""

    def __init__(self, screen="1280x1024x24"):
        self.screen = screen
        self.display = None
        self.proc = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as r:
            number = r.readline().strip()
        if not number.isdigit():
            self.proc.kill()
            raise SystemExit("Xvfb did not start (is the xvfb package installed?)")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def environment(runtime, display=None):
    """The programs' environment: a private runtime folder (instance lock,
    lobby link) and data folder, a fixed screen size; offscreen, or the X
    server `display`."""
    env = dict(os.environ)
    env.update({
        "XDG_RUNTIME_DIR": runtime,
        "MJCLIENT_DATA_DIR": os.path.join(runtime, "data"),
        "MJCLIENT_SCREEN": "1280x1024",
    })
    if display:
        env["QT_QPA_PLATFORM"] = "xcb"
        env["DISPLAY"] = display
    else:
        env["QT_QPA_PLATFORM"] = "offscreen"
        env.pop("DISPLAY", None)
    return env


def command_line(port, user="bench", hosted=False):
    """The lobby's command line for a player at the game server on `port`;
    hosted: the client plays by itself."""
    return f"{user}$key$127.0.0.1${port}$本地$0$$0$$${1 if hosted else 0}${LOBBY_TITLE}$桌 1$0$0$"


def wait_for_lines(stream, wanted, timeout=TIMEOUT_S):
    """Reads the stream until every wanted line has appeared."""
    left = set(wanted)
    deadline = time.monotonic() + timeout
    while left and time.monotonic() < deadline:
        line = stream.readline()
        if not line:
            break
        left.discard(line.strip())
    if left:
        raise RuntimeError(f"not printed: {', '.join(sorted(left))}")


class Lobby:
    """The stand-in lobby owning the lobby's window titles for the whole run.
    The "client" it starts is a sleep: the scripts start the real client
    themselves, to know its process."""

    def __init__(self, lobby_program, env):
        self.args = [lobby_program, "--title", LOBBY_TITLE, "--title", "Olvenhall",
                     "--client", "/bin/sleep", "--", "3600"]
        self.env = env
        self.proc = None

    def __enter__(self):
        self.proc = subprocess.Popen(self.args, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        wait_for_lines(self.proc.stdout, [f"listening {LOBBY_TITLE}", "listening Olvenhall"])
        # The lobby prints a line for every message; keep its pipe flowing.
        threading.Thread(target=self.proc.stdout.read, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


class TableServer:
    """tools/tableserver on a free port, its output kept line by line."""

    def __init__(self, program, args, env):
        self.args = [program, "--port", "0"] + list(args)
        self.env = env
        self.lines = []
        self.port = None

    def __enter__(self):
        self.proc = subprocess.Popen(self.args, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True)
        first = self.proc.stdout.readline()
        if not first.startswith("tableserver listening on 127.0.0.1:"):
            raise RuntimeError(f"the table server did not start: {first}")
        self.port = int(first.split(":")[1].split()[0])
        threading.Thread(target=self._read, daemon=True).start()
        return self

    def _read(self):
        for line in self.proc.stdout:
            self.lines.append(line.rstrip("\n"))

    def count(self, text):
        return sum(1 for line in list(self.lines) if text in line)

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def status_kib(pid, field):
    """A size field of /proc/PID/status (VmRSS, VmHWM) in KiB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"no {field} for process {pid}")


def process_cpu_ns(pid):
    """CPU time the whole process has run, in nanoseconds: the kernel's own
    account of the process (what /proc/PID/stat gives as utime + stime, there
    rounded to 10 ms ticks), which keeps the time of every thread that has
    ended. Read through the process's CPU clock."""
    return time.clock_gettime_ns(((~pid) << 3) | 2)  # CPUCLOCK_SCHED of the process


def stat_cpu_ns(pid):
    """utime + stime of /proc/PID/stat, in nanoseconds (10 ms steps)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1_000_000_000 // os.sysconf("SC_CLK_TCK")


class CpuWatch:
    """The CPU time a process takes from now on, every thread counted, also
    those that end meanwhile (Qt's pool threads end after 30 s idle). The
    process's CPU clock, checked against /proc/PID/stat when read."""

    def __init__(self, pid):
        self.pid = pid
        self.first = process_cpu_ns(pid)
        self.first_stat = stat_cpu_ns(pid)

    def seconds(self):
        ns = process_cpu_ns(self.pid) - self.first
        ticks = stat_cpu_ns(self.pid) - self.first_stat
        # Both are the same account; they differ by the rounding of the two
        # tick readings only.
        if abs(ns - ticks) > 2 * 1_000_000_000 // os.sysconf("SC_CLK_TCK") + 1_000_000:
            raise RuntimeError(f"process {self.pid}: CPU clock {ns / 1e6:.1f} ms, /proc stat {ticks / 1e6:.1f} ms")
        return ns / 1e9


def thread_count(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def spread(values, unit="", digits=1):
    """"median (min-max)" of the values."""
    v = sorted(values)
    median = v[len(v) // 2] if len(v) % 2 else (v[len(v) // 2 - 1] + v[len(v) // 2]) / 2
    return f"{median:.{digits}f}{unit} ({v[0]:.{digits}f}-{v[-1]:.{digits}f})"
