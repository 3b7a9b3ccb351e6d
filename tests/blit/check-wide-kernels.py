#!/usr/bin/env python3
"""Fails when a kernel of the wide build is the baseline one's machine code
instruction for instruction: the wide build's target did not reach it (as
when a kernel's declaration lacks BLIT_KERNEL), so the processors that could
run wide code would run the baseline.

  check-wide-kernels.py LIBRARY_OR_PROGRAM [--disassembly FILE]
"""
import re
import subprocess
import sys

# The functions that carry BLIT_KERNEL or BLIT_KERNEL_PART.
KERNEL = re.compile(r"^void blit_(wide|baseline)::((?:CopyKernel|ScaleKernel|CopyRGB16Kernel|ScaleRGB16Kernel|"
                    r"CopyWalkTiles|ScaleWalkTurned)<.*)$")
HEADER = re.compile(r"^[0-9a-f]+ <(.*)>:$")


def functions(lines):
    name, body = None, []
    for line in lines:
        m = HEADER.match(line)
        if m:
            if name:
                yield name, body
            name, body = m.group(1), []
        elif name and "\t" in line:
            # The instruction without its address, the targets of jumps and
            # calls or its distance to the data it reads, which differ with
            # the layout.
            insn = line.split("\t", 1)[1].split("#")[0]
            insn = re.sub(r"\b[0-9a-f]+ <.*>", "", insn)
            body.append(re.sub(r"-?0x[0-9a-f]+\(%rip\)", "(%rip)", insn).strip())
    if name:
        yield name, body


def main():
    if len(sys.argv) == 4 and sys.argv[2] == "--disassembly":
        lines = open(sys.argv[3]).read().splitlines()
    else:
        out = subprocess.run(["objdump", "-d", "-C", "--no-show-raw-insn", sys.argv[1]], check=True,
                             capture_output=True, text=True).stdout
        lines = out.splitlines()
    builds = {"wide": {}, "baseline": {}}
    for name, body in functions(lines):
        m = KERNEL.match(name)
        if m:
            builds[m.group(1)][m.group(2).replace("blit_" + m.group(1) + "::", "")] = body
    pairs = [k for k in builds["wide"] if k in builds["baseline"]]
    same = [k for k in pairs if builds["wide"][k] == builds["baseline"][k]]
    print("%d kernels in both builds, %d the same in both" % (len(pairs), len(same)))
    for k in same[:20]:
        print("  the same:", k[:150])
    if not pairs or same:
        sys.exit(1)


main()
