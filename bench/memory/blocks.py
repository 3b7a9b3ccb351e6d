#!/usr/bin/env python3
"""The big blocks still held by a process run with Blocks.so preloaded, with
how much of each is resident, the biggest first.
  blocks.py LOG PID PROGRAM [STATE]
LOG is the program's standard error (the recorder's lines among its own),
PROGRAM the executable, to name its frames (addr2line)."""
import re
import struct
import subprocess
import sys

log_path, pid, program = sys.argv[1], int(sys.argv[2]), sys.argv[3]
state = sys.argv[4] if len(sys.argv) > 4 else ""
live = {}
with open(log_path, errors="replace") as log:
    text = log.read()
for entry in re.split(r"\n(?===)", text):
    m = re.match(r"\s*== (\S+) (0x[0-9a-f]+) (\d+)", entry)
    if not m:
        continue
    kind, at, size = m.group(1), int(m.group(2), 16), int(m.group(3))
    if kind == "free":
        live.pop(at, None)
    elif kind == "munmap":
        for start in [s for s, b in live.items() if b[1] == "mmap" and at <= s < at + size]:
            del live[start]
    else:
        # The frames after the recorder's own, up to the next recorder line.
        frames = [f.strip() for f in entry.split("\n")[1:] if f.strip() and not f.startswith("==")]
        frames = [f for f in frames if "Blocks.so" not in f]
        live[at] = (size, kind, frames[:6])

# The page map has a word a page: bit 63 present, bit 56 mapped by this
# process alone.
page = 4096
rows = []
with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
    for at, (size, kind, frames) in live.items():
        first, last = at // page, (at + size - 1) // page
        pagemap.seek(first * 8)
        words = struct.unpack(f"<{last - first + 1}Q", pagemap.read((last - first + 1) * 8))
        own = sum(1 for w in words if w >> 63 and (w >> 56) & 1) * page
        rows.append((own, size, kind, frames))

offsets = sorted({o for r in rows for f in r[3] for o in re.findall(r"^\S*/" + re.escape(program.split("/")[-1]) + r"\(\w*\+0x([0-9a-f]+)\)", f)})
names = {}
if offsets:
    out = subprocess.run(["addr2line", "-f", "-C", "-e", program] + [hex(int(o, 16) - 1) for o in offsets],
                         capture_output=True, text=True).stdout.split("\n")
    names = {o: out[2 * i].split("(")[0] for i, o in enumerate(offsets)}


def frame_name(frame):
    m = re.match(r"^\S*/([^/(]+)\((\w*)\+0x([0-9a-f]+)\)", frame)
    if not m:
        return frame
    if m.group(3) in names and m.group(1) == program.split("/")[-1]:
        return names[m.group(3)]
    return f"{m.group(1)}:{m.group(2) or '+' + m.group(3)}"


sites = {}
for own, size, kind, frames in rows:
    key = " < ".join(frame_name(f) for f in frames[:4])
    s = sites.setdefault(key, [0, 0, 0])
    s[0] += own
    s[1] += size
    s[2] += 1
total = sum(s[0] for s in sites.values())
print(f"    big blocks held{' in the ' + state if state else ''}: {total / 1048576:.1f} MB resident")
for key, (own, size, count) in sorted(sites.items(), key=lambda kv: -kv[1][0]):
    if own < 64 * 1024:
        continue
    print(f"    {own / 1048576:6.2f} of {size / 1048576:6.2f} MB in {count:3d}  {key[:150]}")
