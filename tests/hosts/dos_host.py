# SPDX-License-Identifier: BSD-2-Clause
"""A DOS of the tests' own, on an emulated CPU: runs a DOS .EXE in 16-bit
real mode under the Unicorn CPU emulator (Debian's python3-unicorn) and
answers each INT 21h call itself, so that every call gives whatever the case
asks for: a read that fails, one byte a read, a write that fails or is cut
short, an odd command tail, or the FLAGS of an 8086 or a 286.

The .EXE is loaded as DOS loads one, from what its MZ header says: the
image after the header, its relocations, CS:IP and SS:SP, behind a program
segment prefix with INT 20h at offset 0 and the command tail at 80h.  The
functions answered are those a console program needs: 09h (write a string
up to "$"), 3Fh (read from a handle), 40h (write to one) and 4Ch (exit).
Any other function or interrupt, a CPU fault, or a program still running
after its budget of instructions ends the run and is named in its fault.
"""

import struct

try:
    import unicorn
    from unicorn import x86_const as x86
except ImportError:  # told once, by the caller
    unicorn = None

MISSING = "python3-unicorn not found: install Debian's python3-unicorn"

PSP = 0x1000  # the segment of the program segment prefix
TOP = 0xA000  # the first segment past the memory DOS gives
CARRY = 0x0001
ACCESS_DENIED = 5

# What a processor before the 386 cannot run, by the byte that starts an
# instruction after any prefix of the 8086's own: the 386's operand and
# address size and FS and GS prefixes, the two-byte opcodes, and what the
# 186 added (PUSHA, POPA, BOUND, PUSH and IMUL with an immediate, INS,
# OUTS, shifts by an immediate, ENTER and LEAVE).
NEEDS_386 = {0x66, 0x67, 0x64, 0x65, 0x0F}
NEEDS_186 = {0x60, 0x61, 0x62, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E,
             0x6F, 0xC0, 0xC1, 0xC8, 0xC9}
PREFIXES_8086 = {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3}
PUSHF = 0x9C


class Dos:
    """One run's DOS: what the program reads and how each call answers.

    data       the bytes of standard input
    tail       the command tail's bytes at 80h: its length byte, its text
               and whatever a parent left after it
    chunk      at most this many bytes a read (None: as many as asked)
    fail_reads the numbers of the reads (from 1) that fail, carry set
    eof_fails  the read that finds the end of the data fails instead
    held_open  the data is all there is until the program has written: a
               read past it before any write would wait for ever
    write      how writes to standard output answer: None, they succeed;
               "full", none of the bytes is written, as DOS reports a full
               disk (carry clear, AX 0); "error", carry set, AX an error
               code; "count", carry set, AX the count asked; "short", all
               bytes but the last are written, carry clear
    cpu        "386", or "8086" or "286": PUSHF then leaves FLAGS bits 12
               to 15 as those processors do
    """

    def __init__(self, data=b"", tail=b"\x00\r", chunk=None, fail_reads=(),
                 eof_fails=False, held_open=False, write=None, cpu="386"):
        self.data = data
        self.tail = tail
        self.chunk = chunk
        self.fail_reads = set(fail_reads)
        self.eof_fails = eof_fails
        self.held_open = held_open
        self.write = write
        self.cpu = cpu
        self.pos = 0
        self.reads = 0
        self.out = {1: b"", 2: b""}
        self.status = None
        self.fault = None
        self.instructions = 0
        # The count of instructions when the first INT 21h came, None
        # before it: the instructions up to there are the start-up's check
        # of the processor, which must run on an 8086 or a 286 too, and
        # trace() looks at no instruction after it.
        self.at_first_call = None


def load(uc, exe):
    """Loads the .EXE behind the prefix; returns CS, IP, SS and SP."""
    if len(exe) < 28 or exe[:2] not in (b"MZ", b"ZM"):
        raise ValueError("not an MZ executable")
    (last, pages, relocs, header, _, _, ss, sp, _, ip, cs,
     reloc_at) = struct.unpack_from("<12H", exe, 2)
    size = pages * 512 - (512 - last if last else 0) - header * 16
    image = exe[header * 16:header * 16 + size]
    if len(image) != size:
        raise ValueError("the MZ header promises more than the file holds")
    base = PSP + 0x10
    uc.mem_write(base * 16, image)
    for i in range(relocs):
        off, seg = struct.unpack_from("<HH", exe, reloc_at + 4 * i)
        at = ((base + seg) & 0xFFFF) * 16 + off
        word = struct.unpack("<H", uc.mem_read(at, 2))[0]
        uc.mem_write(at, struct.pack("<H", (word + base) & 0xFFFF))
    return (base + cs) & 0xFFFF, ip, (base + ss) & 0xFFFF, sp


def prefix(tail):
    """The program segment prefix: INT 20h, the top of memory, and the
    tail, followed by words as a parent leaves them there."""
    psp = bytearray(256)
    psp[0:2] = b"\xcd\x20"
    psp[2:4] = struct.pack("<H", TOP)
    left = (tail + b" 25 x --version" * 9)[:128]
    psp[0x80:0x100] = left
    return bytes(psp)


def linear(uc, seg, off):
    return uc.reg_read(seg) * 16 + (off & 0xFFFF)


def stop(uc, dos, fault):
    dos.fault = dos.fault or fault
    uc.emu_stop()


def answer(uc, ax, carry):
    uc.reg_write(x86.UC_X86_REG_AX, ax & 0xFFFF)
    flags = uc.reg_read(x86.UC_X86_REG_EFLAGS)
    uc.reg_write(x86.UC_X86_REG_EFLAGS,
                 flags | CARRY if carry else flags & ~CARRY)


def read(uc, dos, handle, count, at):
    if handle != 0:
        return stop(uc, dos, "a read from handle %d" % handle)
    dos.reads += 1
    if dos.reads in dos.fail_reads:
        return answer(uc, ACCESS_DENIED, True)
    left = len(dos.data) - dos.pos
    if left == 0 and dos.held_open and not dos.out[1]:
        return stop(uc, dos, "a read past the input before any answer, "
                    "which would wait for ever on a pipe held open")
    if left == 0 and dos.eof_fails:
        return answer(uc, ACCESS_DENIED, True)
    n = min(count, left, dos.chunk or count)
    uc.mem_write(at, dos.data[dos.pos:dos.pos + n])
    dos.pos += n
    return answer(uc, n, False)


def write(uc, dos, handle, count, at):
    if handle not in dos.out:
        return stop(uc, dos, "a write to handle %d" % handle)
    if count == 0:
        return stop(uc, dos, "a write of 0 bytes, which cuts a file short")
    data = bytes(uc.mem_read(at, count))
    how = dos.write if handle == 1 else None
    if how == "error":
        return answer(uc, ACCESS_DENIED, True)
    if how == "count":
        return answer(uc, count, True)
    if how == "full":
        return answer(uc, 0, False)
    if how == "short":
        dos.out[handle] += data[:-1]
        return answer(uc, count - 1, False)
    dos.out[handle] += data
    return answer(uc, count, False)


def interrupt(uc, number, dos):
    if number != 0x21:
        return stop(uc, dos, "interrupt %02Xh" % number)
    if dos.at_first_call is None:
        dos.at_first_call = dos.instructions
    ax = uc.reg_read(x86.UC_X86_REG_AX)
    bx = uc.reg_read(x86.UC_X86_REG_BX)
    cx = uc.reg_read(x86.UC_X86_REG_CX)
    dx = uc.reg_read(x86.UC_X86_REG_DX)
    function = ax >> 8
    if function == 0x09:
        start = linear(uc, x86.UC_X86_REG_DS, dx)
        text = bytes(uc.mem_read(start, 0x10000 - dx))
        end = text.find(b"$")
        if end < 0:
            return stop(uc, dos, "INT 21h AH=09h with no $")
        dos.out[1] += text[:end]
    elif function == 0x3F:
        read(uc, dos, bx, cx, linear(uc, x86.UC_X86_REG_DS, dx))
    elif function == 0x40:
        write(uc, dos, bx, cx, linear(uc, x86.UC_X86_REG_DS, dx))
    elif function == 0x4C:
        dos.status = ax & 0xFF
        uc.emu_stop()
    else:
        stop(uc, dos, "INT 21h function %02Xh" % function)


def trace(uc, address, size, state):
    """Before each instruction up to the first INT 21h: fails on one that
    an 8086 or a 286 lacks, and after a PUSHF sets the pushed FLAGS bits 12
    to 15 as the processor would."""
    dos, pushed = state
    dos.instructions += 1
    if pushed[0]:
        pushed[0] = False
        at = linear(uc, x86.UC_X86_REG_SS, uc.reg_read(x86.UC_X86_REG_SP))
        flags = struct.unpack("<H", uc.mem_read(at, 2))[0]
        flags = flags | 0xF000 if dos.cpu == "8086" else flags & 0x0FFF
        uc.mem_write(at, struct.pack("<H", flags))
    if dos.at_first_call is not None:
        return
    code = bytes(uc.mem_read(address, size))
    i = 0
    while i < len(code) - 1 and code[i] in PREFIXES_8086:
        i += 1
    if code[i] in NEEDS_386 or code[i] in NEEDS_186:
        stop(uc, dos, "%s at %05Xh, which the %s lacks"
             % (code.hex(" "), address, dos.cpu))
    elif code[i] == PUSHF:
        pushed[0] = True


def run(exe, dos):
    """Runs exe under dos; returns dos, its output, status and fault set."""
    uc = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_16)
    uc.mem_map(0, 0x110000)
    try:
        cs, ip, ss, sp = load(uc, exe)
    except ValueError as e:
        dos.fault = str(e)
        return dos
    uc.mem_write(PSP * 16, prefix(dos.tail))
    for reg, value in ((x86.UC_X86_REG_CS, cs), (x86.UC_X86_REG_SS, ss),
                       (x86.UC_X86_REG_SP, sp), (x86.UC_X86_REG_DS, PSP),
                       (x86.UC_X86_REG_ES, PSP)):
        uc.reg_write(reg, value)
    uc.hook_add(unicorn.UC_HOOK_INTR, interrupt, dos)
    if dos.cpu != "386":
        uc.hook_add(unicorn.UC_HOOK_CODE, trace, (dos, [False]))
    # Reading costs some tens of instructions a byte; a run that has not
    # ended within far more than that hangs.
    budget = 200 * len(dos.data) + 10 ** 7
    try:
        uc.emu_start(cs * 16 + ip, 0xFFFFFFFF, count=budget)
    except unicorn.UcError as e:
        at = linear(uc, x86.UC_X86_REG_CS, uc.reg_read(x86.UC_X86_REG_IP))
        dos.fault = dos.fault or "CPU fault at %05Xh: %s" % (at, e)
    if dos.status is None and dos.fault is None:
        dos.fault = "no exit within %d instructions" % budget
    return dos
