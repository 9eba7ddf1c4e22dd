# SPDX-License-Identifier: BSD-2-Clause
"""When a run has hung, by what its processes do, not by how long it
takes: a busy machine slows a run, but never stops it from using the
processor, and never makes it use more of it.

A run hangs when its processes have used LIMIT seconds of processor time
in all (a loop), or none at all for LIMIT seconds on end (blocked in a wait
that nothing ends).  A run takes some milliseconds of processor time, even
under an emulator, and a process that can run is given the processor many
times a second, however many others share it.  Linux tells each process's
time in /proc; where it does not, the second rule is a plain limit on
the time a run takes.
"""

import os
import signal
import time

LIMIT = 10
TICKS = os.sysconf("SC_CLK_TCK")


def used(pid):
    """The processor time, in ticks, that process pid and the children it
    has waited for have used, or None where it cannot be told."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None
    # utime, stime, cutime and cstime: the 14th to 17th fields, counted
    # from the pid; the 3rd, the state, is the first after the name.
    return sum(int(n) for n in fields[11:15])


def family(pid):
    """pid and every process descended from it."""
    parents = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            parents.setdefault(parent, []).append(int(name))
    found, left = [], [pid]
    while left:
        found.append(left.pop())
        left.extend(parents.get(found[-1], []))
    return found


class Watch:
    """Watches the processes of a run: the process pid, and with whole its
    descendants too, which may use runs times a run's processor time (a
    browser's start and all of its cases, say).  hung() is why the run has
    hung, or None; restart() starts the count again, for a process that
    runs one case after another."""

    def __init__(self, pid, whole=False, runs=1):
        self.pid = pid
        self.whole = whole
        self.cpu = LIMIT * runs
        self.start = 0
        self.seen = None
        self.since = time.monotonic()

    def ticks(self):
        pids = family(self.pid) if self.whole else [self.pid]
        return sum(used(pid) or 0 for pid in pids)

    def kill(self, proc):
        """Ends proc, and with whole every process descended from it, which
        may hold its pipes open."""
        pids = family(self.pid) if self.whole else []
        proc.kill()
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass

    def restart(self):
        self.start = self.seen = self.ticks()
        self.since = time.monotonic()

    def hung(self):
        ticks = self.ticks()
        now = time.monotonic()
        if ticks != self.seen:
            self.seen, self.since = ticks, now
        if ticks - self.start >= self.cpu * TICKS:
            return "no exit after %d s of processor time" % self.cpu
        if now - self.since >= LIMIT:
            return "no exit, and no processor time used for %d s" % LIMIT
        return None
