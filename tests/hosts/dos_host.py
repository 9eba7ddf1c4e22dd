# SPDX-License-Identifier: BSD-2-Clause
"""A DOS of the tests' own, on an emulated CPU: runs a DOS .EXE under the
Unicorn CPU emulator (Debian's python3-unicorn) and answers each call
itself, so that every call gives whatever the case asks for: a read that
fails, one byte a read, a write that fails or is cut short, an odd command
tail, the FLAGS of an 8086 or a 286, or a DPMI host that refuses.

The .EXE is loaded as DOS loads one, from what its MZ header says: the
image after the header, its relocations, CS:IP and SS:SP, behind a program
segment prefix with INT 20h at offset 0 and the command tail at 80h.  The
DOS functions answered are those a console program needs: 09h (write a
string up to "$"), 3Fh (read from a handle), 40h (write to one) and 4Ch
(exit), and those a protected-mode program's start needs: 25h and 35h
(set and get a vector, for Ctrl-C and critical errors), 48h and 4Ah (DOS
memory for a DPMI host's data).  Ctrl-C during a read, or a critical error
during a write, calls the program's handler as DOS does.

The machine is one of four:

- "real": the processor in real mode, with no DPMI host, as under plain
  DOS or DOSBox, where a program may switch to protected mode itself.
  A20 starts off; it answers port 92h, and an XMS driver (INT 2Fh AX =
  4300h) where the case asks for one.  Memory wraps at 1 MiB while A20 is
  off.  The exit must leave A20 and the IDT as they were found.
- "v86": the processor in virtual-8086 mode, as under a memory manager
  with no DPMI host: SMSW says so, and an instruction that real mode
  alone allows (a write of CR0, LGDT, LIDT) fails the run.
- "dpmi" and "dpmi0": a DPMI 0.9 host (INT 2Fh AX = 1687h), answering as
  DPMI 0.9 defines its calls, that takes 32-bit clients and runs them at
  ring 3 with selectors of an LDT ("dpmi"), or at ring 0 with selectors of
  the GDT ("dpmi0").  Its mode switch runs as guest code of the host's
  own.  It answers INT 31h 0000h (allocate a descriptor), 000Ch (set one)
  and 0300h (simulate a real-mode interrupt, here INT 21h), and INT 21h
  AH = 4Ch in protected mode, which ends its client; INT 21h's other
  functions in protected mode fail the run, since a DPMI 0.9 host need
  not translate their pointers.  The processor is in virtual-8086 mode
  outside the client.

Where the host knows the address of a protected-mode program's 32-bit
main (main), it looks at the processor as main starts: the run fails
unless main runs in protected mode, in a 32-bit code segment (with A20 on,
after a switch of the program's own), exactly where the machine offered
protected mode; and unless it never runs where the machine did not (in
virtual-8086 mode, after a refusal, with A20 stuck off).

Any other function or interrupt, a CPU fault, or a program still running
after its budget of instructions ends the run and is named in its fault.
"""

import ctypes
import struct

# The Debian packages of the modules that python3-unicorn imports, which a
# minimal system may lack.
PACKAGES = {"unicorn": "python3-unicorn", "distutils": "python3-distutils",
            "pkg_resources": "python3-pkg-resources"}


def lacking(error):
    """The line that names what an ImportError of unicorn's lacks: the
    module, and its Debian package where it is known."""
    name = error.name or ""
    top = name.split(".")[0]
    if top == "unicorn":
        return "python3-unicorn not found: install Debian's python3-unicorn"
    told = "python3-unicorn cannot be imported: %s" % (
        "module %s not found" % name if name else str(error))
    if top in PACKAGES:
        told += ": install Debian's %s" % PACKAGES[top]
    return told


try:
    import unicorn
    from unicorn import x86_const as x86
except ImportError as error:  # told once, by the caller
    unicorn = None
    MISSING = lacking(error)

PSP = 0x1000  # the segment of the program segment prefix
TOP = 0xA000  # the first segment past the memory DOS gives
CARRY = 0x0001
ACCESS_DENIED = 5
NO_MEMORY = 8

# The host's own code, at segment HOST: each piece calls one of the host's
# private interrupts, which the hook below answers.
HOST = 0xF000
ENTRY = 0x0000       # DPMI's mode switch entry
XMS_ENTRY = 0x0100   # the XMS driver's entry
BREAK = 0x0200       # DOS's own Ctrl-C handler, the INT 23h vector at start
BREAK_BACK = 0x0300  # where a Ctrl-C handler that returns comes back
CRITICAL = 0x0400    # DOS's own critical-error handler, answering Abort
CRITICAL_BACK = 0x0500  # where a critical-error handler returns
SWITCH, SWITCHED, CTRL_C_END, XMS_CALL, BREAK_RETURNED, CRITICAL_ANSWER = (
    0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6)
# The host's GDT, and the LDT of a client at ring 3.
GDT = 0xE0000
LDT = 0xE1000
ENTRIES = 256
HOST_CODE = 0x08     # the host's 16-bit code, at HOST
LDT_SELECTOR = 0x10  # the LDT's own descriptor
FIRST_CLIENT = 3     # the first entry of the GDT for a client at ring 0
# The memory that wraps to 0 while A20 is off.
HMA = 0x100000
# Where the host data block from 48h goes: right after a block of 64 KiB.
DATA_BLOCK = PSP + 0x1000

# DPMI's error codes.
DESCRIPTOR_UNAVAILABLE = 0x8011
INVALID_VALUE = 0x8021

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

# The refusals a DPMI host may give: before the switch (no 32-bit
# clients, no DOS memory for its data, the switch itself), after it (no
# descriptor, or not the one asked for), and of a DOS call.
BEFORE_SWITCH = ("32-bit", "memory", "switch")
AFTER_SWITCH = ("descriptor", "set descriptor")
REFUSALS = BEFORE_SWITCH + AFTER_SWITCH + ("simulate", "simulate write")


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
    machine    "real", "v86", "dpmi" or "dpmi0" (above)
    xms        an XMS driver answers, on the "real" machine
    a20_stuck  A20 stays off, whatever port 92h or XMS is told
    refuse     what the DPMI host refuses, one of REFUSALS, or None: of
               the DOS calls through 0300h, all but the first
               ("simulate") or the writes
    ctrl_c     the number of the read (from 1) during which Ctrl-C is
               pressed: DOS calls the INT 23h handler instead of reading
    critical   the number of the write (from 1) that meets a critical
               error: DOS calls the INT 24h handler, whose Abort (AL = 2)
               ends the program as DOS ends it, with return code 0, and
               whose Fail (AL = 3) fails the write
    main       the address of the program's 32-bit main, or None
    """

    def __init__(self, data=b"", tail=b"\x00\r", chunk=None, fail_reads=(),
                 eof_fails=False, held_open=False, write=None, cpu="386",
                 machine="real", xms=False, a20_stuck=False, refuse=None,
                 ctrl_c=None, critical=None, main=None):
        if refuse is not None and refuse not in REFUSALS:
            raise ValueError("no such refusal: %r" % refuse)
        self.data = data
        self.tail = tail
        self.chunk = chunk
        self.fail_reads = set(fail_reads)
        self.eof_fails = eof_fails
        self.held_open = held_open
        self.write = write
        self.cpu = cpu
        self.machine = machine
        self.xms = xms
        self.a20_stuck = a20_stuck
        self.refuse = refuse
        self.ctrl_c = ctrl_c
        self.critical = critical
        self.writes = 0
        self.resume = None       # where a write that fails goes on
        self.main = main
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
        self.a20 = False
        self.xms_enables = 0
        self.block = None        # the paragraphs of the program's block
        self.host_data = None    # the segment of the host's data
        self.client = None       # the client's privilege level, once in
        self.allocated = set()   # the selectors 0000h gave
        self.simulated = 0       # the calls of 0300h
        self.idtr = None         # the IDT as the program found it
        # How the 32-bit main started: None while it has not, else
        # (protected mode, a 32-bit code segment, A20 on).
        self.entered = None

    @property
    def dpmi(self):
        return self.machine in ("dpmi", "dpmi0")

    def host_data_size(self):
        """The paragraphs of DOS memory that the host asks for: some at
        ring 3, none at ring 0, so that both ways are tried."""
        return 0x20 if self.machine == "dpmi" else 0

    def offers_protected_mode(self):
        """Whether a program that runs in protected mode can get there:
        by its own switch on the real machine with A20 to be had, or as a
        DPMI client that is refused nothing before its main, on a 386."""
        if self.cpu != "386":
            return False
        if self.machine == "real":
            return not self.a20_stuck
        if self.dpmi:
            if self.refuse == "memory":
                return not self.host_data_size()
            return self.refuse in (None, "simulate", "simulate write")
        return False


def global_symbol(elf, name):
    """The value of the global symbol name in the ELF file elf (32-bit,
    little-endian, as the DOS builds are linked), or None."""
    with open(elf, "rb") as f:
        data = f.read()
    shoff, = struct.unpack_from("<I", data, 0x20)
    size, count = struct.unpack_from("<HH", data, 0x2E)
    sections = [struct.unpack_from("<10I", data, shoff + i * size)
                for i in range(count)]
    for section in sections:
        if section[1] != 2:  # SHT_SYMTAB
            continue
        strings = sections[section[6]][4]
        for at in range(section[4], section[4] + section[5], 16):
            string, value, _, info = struct.unpack_from("<IIIB", data, at)
            end = data.index(b"\0", strings + string)
            if info >> 4 == 1 and data[strings + string:end] == \
                    name.encode():
                return value
    return None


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


def host_code(ring):
    """The host's own code at HOST:0.  The mode switch asks the hook
    (SWITCH), which builds the tables and sets BX, CX, DX, SI, DI and BP to
    the client's DS, ES, SS, CS, IP and SP, or on a refusal sends it to
    the RETF at 40h with CF set.  Then: PE on, the host's code selector,
    DS and ES, and a RETF to the client, at ring 3 through the stack's SS
    and SP, at ring 0 after loading them; the hook (SWITCHED) puts the
    client's other registers back first."""
    code = bytearray(0x600)
    switch = bytes.fromhex("cde1" "0f20c0" "0c01" "0f22c0" "ea")
    if ring == 3:
        then = bytes.fromhex("8edb" "8ec1" "52" "55" "56" "57" "cde2" "cb")
    else:
        then = bytes.fromhex("8edb" "8ec1" "8ed2" "89ec" "56" "57" "cde2"
                             "cb")
    at = len(switch) + 4
    code[ENTRY:ENTRY + at] = switch + struct.pack("<HH", at, HOST_CODE)
    code[at:at + len(then)] = then
    code[0x40] = 0xCB
    code[XMS_ENTRY:XMS_ENTRY + 3] = bytes.fromhex("cde4cb")
    code[BREAK:BREAK + 2] = bytes.fromhex("cde3")
    code[BREAK_BACK:BREAK_BACK + 2] = bytes.fromhex("cde5")
    code[CRITICAL:CRITICAL + 3] = bytes.fromhex("b002cf")
    code[CRITICAL_BACK:CRITICAL_BACK + 2] = bytes.fromhex("cde6")
    return bytes(code)


def descriptor(base, limit, access, flags):
    """A segment descriptor: base, a limit of 20 bits, the access byte,
    and the flags (G, D/B) in the high nibble of byte 6."""
    return struct.pack("<HHBBBB", limit & 0xFFFF, base & 0xFFFF,
                       (base >> 16) & 0xFF, access,
                       flags | (limit >> 16) & 0x0F, base >> 24)


def table_of(uc, selector):
    """The linear address of the selector's entry in the GDT or LDT."""
    if selector & 4:
        base = uc.reg_read(x86.UC_X86_REG_LDTR)[1]
    else:
        base = uc.reg_read(x86.UC_X86_REG_GDTR)[1]
    return base + (selector & ~7)


def read_descriptor(uc, selector):
    """(base, access, flags) of the selector's descriptor."""
    _, base_low, base_mid, access, flags, base_high = struct.unpack(
        "<HHBBBB", uc.mem_read(table_of(uc, selector), 8))
    return base_low | base_mid << 16 | base_high << 24, access, flags & 0xF0


def protected(uc):
    return bool(uc.reg_read(x86.UC_X86_REG_CR0) & 1)


def segment_base(uc, reg):
    value = uc.reg_read(reg)
    if protected(uc):
        return read_descriptor(uc, value)[0]
    return value * 16


def linear(uc, seg, off):
    return segment_base(uc, seg) + (off & 0xFFFF)


def code_is_32(uc):
    if not protected(uc):
        return False
    return bool(read_descriptor(uc, uc.reg_read(x86.UC_X86_REG_CS))[2]
                & 0x40)


def stop(uc, dos, fault):
    dos.fault = dos.fault or fault
    uc.emu_stop()


def set_carry(uc, carry):
    flags = uc.reg_read(x86.UC_X86_REG_EFLAGS)
    uc.reg_write(x86.UC_X86_REG_EFLAGS,
                 flags | CARRY if carry else flags & ~CARRY)


def answer(uc, ax, carry):
    uc.reg_write(x86.UC_X86_REG_AX, ax & 0xFFFF)
    set_carry(uc, carry)


def read(uc, dos, handle, count, at):
    """Function 3Fh: (AX, carry), or None where the run stops."""
    if handle != 0:
        return stop(uc, dos, "a read from handle %d" % handle)
    dos.reads += 1
    if dos.reads in dos.fail_reads:
        return ACCESS_DENIED, True
    left = len(dos.data) - dos.pos
    if left == 0 and dos.held_open and not dos.out[1]:
        return stop(uc, dos, "a read past the input before any answer, "
                    "which would wait for ever on a pipe held open")
    if left == 0 and dos.eof_fails:
        return ACCESS_DENIED, True
    n = min(count, left, dos.chunk or count)
    uc.mem_write(at, dos.data[dos.pos:dos.pos + n])
    dos.pos += n
    return n, False


def write(uc, dos, handle, count, at):
    """Function 40h: (AX, carry), or None where the run stops."""
    if handle not in dos.out:
        return stop(uc, dos, "a write to handle %d" % handle)
    if count == 0:
        return stop(uc, dos, "a write of 0 bytes, which cuts a file short")
    data = bytes(uc.mem_read(at, count))
    how = dos.write if handle == 1 else None
    if how == "error":
        return ACCESS_DENIED, True
    if how == "count":
        return count, True
    if how == "full":
        return 0, False
    if how == "short":
        dos.out[handle] += data[:-1]
        return count - 1, False
    dos.out[handle] += data
    return count, False


def exit_checks(uc, dos):
    """What the machine must be at an exit from real mode: A20 and the
    IDT as the program found them."""
    if dos.a20:
        return "the exit left A20 on"
    if uc.reg_read(x86.UC_X86_REG_IDTR) != dos.idtr:
        return "the exit left the IDT at %r, found at %r" % (
            uc.reg_read(x86.UC_X86_REG_IDTR), dos.idtr)
    return None


def dos_function(uc, dos, regs, ds_base):
    """One DOS function of regs (ax, bx, cx, dx, es), buffers at ds_base:
    (AX, carry), or None where the run stops or ends."""
    ax, bx, cx, dx, es = regs
    function = ax >> 8
    if function == 0x09:
        start = ds_base + dx
        text = bytes(uc.mem_read(start, 0x10000 - dx))
        end = text.find(b"$")
        if end < 0:
            return stop(uc, dos, "INT 21h AH=09h with no $")
        dos.out[1] += text[:end]
        return ax, False
    if function == 0x3F:
        if dos.reads + 1 == dos.ctrl_c:
            dos.reads += 1
            return ctrl_c(uc, dos)
        return read(uc, dos, bx, cx, ds_base + dx)
    if function == 0x40:
        dos.writes += 1
        if dos.writes == dos.critical:
            return critical_error(uc, dos)
        return write(uc, dos, bx, cx, ds_base + dx)
    if function == 0x4C:
        dos.status = ax & 0xFF
        uc.emu_stop()
        return None
    if function == 0x4A:
        if es != PSP:
            return stop(uc, dos, "INT 21h AH=4Ah of segment %04Xh" % es)
        dos.block = bx
        return ax, False
    if function == 0x48:
        if dos.refuse == "memory" or dos.block is None \
                or PSP + dos.block > DATA_BLOCK:
            uc.reg_write(x86.UC_X86_REG_BX, 0)
            return NO_MEMORY, True
        dos.host_data = (DATA_BLOCK, bx)
        return DATA_BLOCK, False
    return stop(uc, dos, "INT 21h function %02Xh" % function)


def ctrl_c(uc, dos):
    """Ctrl-C during a read: DOS calls the INT 23h handler on the caller's
    stack, as from an INT; one that returns fails the run."""
    if protected(uc):
        return stop(uc, dos, "Ctrl-C in protected mode")
    return call_handler(uc, 0x23, BREAK_BACK)


def critical_error(uc, dos):
    """A critical error during a write: DOS calls the INT 24h handler, as
    from an INT, and goes on as it answers (CRITICAL_ANSWER)."""
    if protected(uc):
        return stop(uc, dos, "a critical error in protected mode")
    dos.resume = tuple(uc.reg_read(r) for r in (
        x86.UC_X86_REG_CS, x86.UC_X86_REG_IP, x86.UC_X86_REG_SP))
    return call_handler(uc, 0x24, CRITICAL_BACK)


def call_handler(uc, vector, back):
    """Calls the handler of the vector from DOS, as an INT does, to come
    back to the host's code at back."""
    off, seg = struct.unpack("<HH", uc.mem_read(vector * 4, 4))
    sp = (uc.reg_read(x86.UC_X86_REG_SP) - 6) & 0xFFFF
    ss = uc.reg_read(x86.UC_X86_REG_SS)
    uc.mem_write(ss * 16 + sp, struct.pack(
        "<HHH", back, HOST, uc.reg_read(x86.UC_X86_REG_EFLAGS)))
    uc.reg_write(x86.UC_X86_REG_SP, sp)
    uc.reg_write(x86.UC_X86_REG_CS, seg)
    uc.reg_write(x86.UC_X86_REG_IP, off)


def critical_answer(uc, dos):
    """The handler's answer: Abort ends the program, as DOS does, Fail
    fails the write."""
    al = uc.reg_read(x86.UC_X86_REG_AL)
    if al == 2:
        fault = exit_checks(uc, dos)
        if fault:
            return stop(uc, dos, "Abort at a critical error: " + fault)
        dos.status = 0
        return uc.emu_stop()
    if al != 3:
        return stop(uc, dos, "a critical-error handler's answer %d" % al)
    cs, ip, sp = dos.resume
    for reg, value in ((x86.UC_X86_REG_CS, cs), (x86.UC_X86_REG_IP, ip),
                       (x86.UC_X86_REG_SP, sp)):
        uc.reg_write(reg, value)
    return answer(uc, ACCESS_DENIED, True)


def int21(uc, dos):
    if dos.at_first_call is None:
        dos.at_first_call = dos.instructions
    ax = uc.reg_read(x86.UC_X86_REG_AX)
    if protected(uc):
        if dos.client is not None and ax >> 8 == 0x4C:
            dos.status = ax & 0xFF
            return uc.emu_stop()
        return stop(uc, dos, "INT 21h AH=%02Xh in protected mode, whose "
                    "pointers a DPMI 0.9 host need not translate" % (ax >> 8))
    if ax >> 8 == 0x4C:
        fault = exit_checks(uc, dos)
        if fault:
            return stop(uc, dos, fault)
    if ax >> 8 == 0x25:
        uc.mem_write((ax & 0xFF) * 4, struct.pack(
            "<HH", uc.reg_read(x86.UC_X86_REG_DX),
            uc.reg_read(x86.UC_X86_REG_DS)))
        return None
    if ax >> 8 == 0x35:
        off, seg = struct.unpack("<HH", uc.mem_read((ax & 0xFF) * 4, 4))
        uc.reg_write(x86.UC_X86_REG_BX, off)
        uc.reg_write(x86.UC_X86_REG_ES, seg)
        return None
    regs = tuple(uc.reg_read(r) for r in (
        x86.UC_X86_REG_AX, x86.UC_X86_REG_BX, x86.UC_X86_REG_CX,
        x86.UC_X86_REG_DX, x86.UC_X86_REG_ES))
    result = dos_function(uc, dos, regs,
                          uc.reg_read(x86.UC_X86_REG_DS) * 16)
    if result is not None:
        answer(uc, *result)
    return None


def multiplex(uc, dos):
    """INT 2Fh: DPMI's installation check, and XMS's."""
    ax = uc.reg_read(x86.UC_X86_REG_AX)
    if protected(uc):
        return stop(uc, dos, "INT 2Fh in protected mode")
    if ax == 0x1687:
        if not dos.dpmi:
            return None
        uc.reg_write(x86.UC_X86_REG_AX, 0)
        uc.reg_write(x86.UC_X86_REG_BX, 0 if dos.refuse == "32-bit" else 1)
        uc.reg_write(x86.UC_X86_REG_CX, 3)
        uc.reg_write(x86.UC_X86_REG_DX, 0x005A)
        uc.reg_write(x86.UC_X86_REG_SI, dos.host_data_size())
        uc.reg_write(x86.UC_X86_REG_ES, HOST)
        uc.reg_write(x86.UC_X86_REG_DI, ENTRY)
    elif ax == 0x4300:
        if dos.xms:
            uc.reg_write(x86.UC_X86_REG_AX, 0x4380)
    elif ax == 0x4310 and dos.xms:
        uc.reg_write(x86.UC_X86_REG_ES, HOST)
        uc.reg_write(x86.UC_X86_REG_BX, XMS_ENTRY)
    else:
        stop(uc, dos, "INT 2Fh AX=%04Xh" % ax)
    return None


def xms_call(uc, dos):
    """The XMS driver's functions 05h and 06h: local enable and disable
    of A20, counted."""
    function = uc.reg_read(x86.UC_X86_REG_AX) >> 8
    if function == 0x05:
        if dos.a20_stuck:
            uc.reg_write(x86.UC_X86_REG_BX, 0x82)  # A20 error
            return uc.reg_write(x86.UC_X86_REG_AX, 0)
        dos.xms_enables += 1
        set_a20(uc, dos, True)
    elif function == 0x06:
        if dos.xms_enables == 0:
            return stop(uc, dos, "XMS local disable with no enable")
        dos.xms_enables -= 1
        set_a20(uc, dos, dos.xms_enables > 0)
    else:
        return stop(uc, dos, "XMS function %02Xh" % function)
    return uc.reg_write(x86.UC_X86_REG_AX, 1)


def switch(uc, dos):
    """The DPMI mode switch of a 32-bit client, from real mode: the
    client's descriptors, based as its real-mode segments, in the LDT at
    ring 3 or the GDT at ring 0."""
    ax = uc.reg_read(x86.UC_X86_REG_AX)
    if ax != 1:
        return stop(uc, dos, "a DPMI mode switch with AX=%04Xh, where "
                    "the program is a 32-bit client" % ax)
    if dos.host_data_size():
        es = uc.reg_read(x86.UC_X86_REG_ES)
        if dos.host_data is None or dos.host_data[0] != es \
                or dos.host_data[1] < dos.host_data_size():
            return stop(uc, dos, "the host's data at %04Xh, which DOS did "
                        "not give for it" % es)
    if dos.refuse == "switch":
        uc.reg_write(x86.UC_X86_REG_IP, 0x40)
        return answer(uc, DESCRIPTOR_UNAVAILABLE, True)
    ring = 3 if dos.machine == "dpmi" else 0
    sp = uc.reg_read(x86.UC_X86_REG_SP)
    ss = uc.reg_read(x86.UC_X86_REG_SS)
    ret_ip, ret_cs = struct.unpack("<HH", uc.mem_read(ss * 16 + sp, 4))
    gdt = bytearray(8 * ENTRIES)
    gdt[HOST_CODE:HOST_CODE + 8] = descriptor(HOST * 16, 0xFFFF, 0x9A, 0)
    gdt[LDT_SELECTOR:LDT_SELECTOR + 8] = descriptor(
        LDT, 8 * ENTRIES - 1, 0x82, 0)
    uc.mem_write(GDT, bytes(gdt))
    uc.mem_write(LDT, bytes(8 * ENTRIES))
    uc.reg_write(x86.UC_X86_REG_GDTR, (0, GDT, 8 * ENTRIES - 1, 0))
    uc.reg_write(x86.UC_X86_REG_LDTR, (LDT_SELECTOR, LDT, 8 * ENTRIES - 1,
                                       0x82))
    dos.client = ring
    data = 0x92 | ring << 5
    made = [new_selector(uc, dos, descriptor(base * 16, limit, access, flags))
            for base, limit, access, flags in (
                (uc.reg_read(x86.UC_X86_REG_DS), 0xFFFF, data, 0x40),
                (PSP, 0xFF, data, 0),
                (ss, 0xFFFF, data, 0x40),
                (ret_cs, 0xFFFF, 0x9A | ring << 5, 0))]
    dos.saved = {r: uc.reg_read(r) for r in GENERAL}
    for reg, value in zip((x86.UC_X86_REG_BX, x86.UC_X86_REG_CX,
                           x86.UC_X86_REG_DX, x86.UC_X86_REG_SI,
                           x86.UC_X86_REG_DI, x86.UC_X86_REG_BP),
                          made + [ret_ip, (sp + 4) & 0xFFFF]):
        uc.reg_write(reg, value)
    return None


GENERAL = () if unicorn is None else (
    x86.UC_X86_REG_EAX, x86.UC_X86_REG_EBX, x86.UC_X86_REG_ECX,
    x86.UC_X86_REG_EDX, x86.UC_X86_REG_ESI, x86.UC_X86_REG_EDI,
    x86.UC_X86_REG_EBP)


def switched(uc, dos):
    """The end of the switch: the client's registers as they came, the
    high word of ESP 0, CF clear."""
    for reg, value in dos.saved.items():
        uc.reg_write(reg, value)
    uc.reg_write(x86.UC_X86_REG_ESP, uc.reg_read(x86.UC_X86_REG_ESP)
                 & 0xFFFF)
    set_carry(uc, False)


def new_selector(uc, dos, entry):
    """A free entry of the client's table set to entry; its selector."""
    if dos.client == 3:
        base, first, low_bits = LDT, 1, 4 | 3
    else:
        base, first, low_bits = GDT, FIRST_CLIENT, 0
    for index in range(first, ENTRIES):
        at = base + 8 * index
        if not any(uc.mem_read(at, 8)):
            uc.mem_write(at, entry)
            return index << 3 | low_bits
    return None


def dpmi_call(uc, dos):
    """INT 31h from the client: 0000h, 000Ch and 0300h."""
    if dos.client is None or not protected(uc):
        return stop(uc, dos, "INT 31h outside a DPMI client")
    ax = uc.reg_read(x86.UC_X86_REG_AX)
    if ax == 0x0000:
        count = uc.reg_read(x86.UC_X86_REG_CX)
        if count != 1:
            return stop(uc, dos, "INT 31h 0000h for %d descriptors" % count)
        selector = None
        if dos.refuse != "descriptor":
            selector = new_selector(uc, dos, descriptor(
                0, 0, 0x92 | dos.client << 5, 0x40))
        if selector is None:
            return answer(uc, DESCRIPTOR_UNAVAILABLE, True)
        dos.allocated.add(selector)
        return answer(uc, selector, False)
    if ax == 0x000C:
        return set_descriptor(uc, dos)
    if ax == 0x0300:
        return simulate(uc, dos)
    return stop(uc, dos, "INT 31h AX=%04Xh, which the program need not ask "
                "for" % ax)


def set_descriptor(uc, dos):
    """000Ch: BX one of the client's, ES:EDI the descriptor, which must be
    a present segment at the client's privilege level."""
    selector = uc.reg_read(x86.UC_X86_REG_BX)
    at = segment_base(uc, x86.UC_X86_REG_ES) + uc.reg_read(
        x86.UC_X86_REG_EDI)
    entry = bytes(uc.mem_read(at, 8))
    access = entry[5]
    if selector not in dos.allocated:
        return stop(uc, dos, "INT 31h 000Ch of selector %04Xh, which 0000h "
                    "did not give" % selector)
    if dos.refuse == "set descriptor" or access & 0x90 != 0x90 \
            or access >> 5 & 3 != dos.client:
        return answer(uc, INVALID_VALUE, True)
    uc.mem_write(table_of(uc, selector), entry)
    return answer(uc, 0, False)


def simulate(uc, dos):
    """0300h: INT 21h in real mode with the registers of the real-mode
    call structure at ES:EDI, which it then holds as DOS left them."""
    bx = uc.reg_read(x86.UC_X86_REG_BX)
    cx = uc.reg_read(x86.UC_X86_REG_CX)
    if bx != 0x0021 or cx != 0:
        return stop(uc, dos, "INT 31h 0300h with BX=%04Xh, CX=%04Xh"
                    % (bx, cx))
    if not code_is_32(uc) and dos.entered is not None:
        return stop(uc, dos, "a DOS call from 16-bit code after main")
    at = segment_base(uc, x86.UC_X86_REG_ES) + uc.reg_read(
        x86.UC_X86_REG_EDI)
    fields = list(struct.unpack("<8I9H", uc.mem_read(at, 50)))
    ebx, edx, ecx, eax, flags, es, ds = fields[4:11]
    dos.simulated += 1
    if (dos.refuse == "simulate" and dos.simulated > 1) or (
            dos.refuse == "simulate write" and eax >> 8 & 0xFF == 0x40):
        return answer(uc, 0x8012, True)  # linear memory unavailable
    if eax >> 8 & 0xFF == 0x4C:
        return stop(uc, dos, "INT 21h AH=4Ch through 0300h: a client ends "
                    "in protected mode")
    if fields[15] or fields[16]:
        return stop(uc, dos, "a real-mode stack of the client's own")
    result = dos_function(uc, dos, (eax & 0xFFFF, ebx & 0xFFFF,
                                    ecx & 0xFFFF, edx & 0xFFFF, es), ds * 16)
    if result is None:
        return None
    ax, carry = result
    fields[7] = eax & 0xFFFF0000 | ax
    fields[8] = flags | CARRY if carry else flags & ~CARRY
    uc.mem_write(at, struct.pack("<8I9H", *fields))
    return set_carry(uc, False)


def interrupt(uc, number, dos):
    cs = uc.reg_read(x86.UC_X86_REG_CS)
    from_host = cs == (HOST_CODE if protected(uc) else HOST)
    if number == 0x21:
        int21(uc, dos)
    elif number == 0x2F:
        multiplex(uc, dos)
    elif number == 0x31:
        dpmi_call(uc, dos)
    elif from_host and number == SWITCH:
        switch(uc, dos)
    elif from_host and number == SWITCHED:
        switched(uc, dos)
    elif from_host and number == XMS_CALL:
        xms_call(uc, dos)
    elif from_host and number == CTRL_C_END:
        # DOS's own handler ends the program, with the status it gives.
        fault = exit_checks(uc, dos)
        if fault:
            return stop(uc, dos, "Ctrl-C: " + fault)
        dos.status = 0
        uc.emu_stop()
    elif from_host and number == BREAK_RETURNED:
        stop(uc, dos, "the Ctrl-C handler returned")
    elif from_host and number == CRITICAL_ANSWER:
        critical_answer(uc, dos)
    else:
        stop(uc, dos, "interrupt %02Xh%s" % (
            number, " in protected mode" if protected(uc) else ""))
    return None


def port_in(uc, port, size, dos):
    if port != 0x92:
        return stop(uc, dos, "IN from port %02Xh" % port)
    return 0x02 if dos.a20 else 0x00


def port_out(uc, port, size, value, dos):
    if port != 0x92:
        return stop(uc, dos, "OUT to port %02Xh" % port)
    if value & 1:
        return stop(uc, dos, "port 92h bit 0, which resets the processor")
    set_a20(uc, dos, bool(value & 2))
    return None


def set_a20(uc, dos, on):
    """A20 on or off: the 64 KiB at 1 MiB are memory of their own, or the
    64 KiB at 0 again, as on a PC whose address line 20 is held low."""
    if dos.a20_stuck or on == dos.a20:
        return
    dos.a20 = on
    uc.mem_unmap(HMA, 0x10000)
    uc.mem_map_ptr(HMA, 0x10000, unicorn.UC_PROT_ALL,
                   ctypes.addressof(dos.memory[1 if on else 0]))


def entered(uc, address, size, dos):
    """At the 32-bit main: how the processor stands."""
    if dos.entered is None:
        dos.entered = (bool(protected(uc)), code_is_32(uc), dos.a20)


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


# The instructions that tell virtual-8086 mode from real mode, by their
# first bytes: SMSW to a register (0F 01, ModRM 11 100 rrr), which gives
# PE set there; and those that fault there: a write of a control register
# (0F 22), LGDT and LIDT (0F 01, ModRM reg 010 or 011, memory).
SMSW_TARGETS = () if unicorn is None else (
    x86.UC_X86_REG_AX, x86.UC_X86_REG_CX, x86.UC_X86_REG_DX,
    x86.UC_X86_REG_BX, x86.UC_X86_REG_SP, x86.UC_X86_REG_BP,
    x86.UC_X86_REG_SI, x86.UC_X86_REG_DI)


def virtual_8086(uc, dos, exe):
    """Makes the processor seem in virtual-8086 mode to the program: a hook
    at each place in its image where one of those instructions may start,
    which fires only where one does.  The emulator itself runs real mode,
    which is as fast, and the mode switch of the host's own code is its."""
    base = (PSP + 0x10) * 16
    image = exe[32:]
    for at in range(len(image) - 2):
        if image[at] != 0x0F:
            continue
        op, modrm = image[at + 1], image[at + 2]
        if op == 0x01 and modrm >> 3 & 7 == 4 and modrm >> 6 == 3:
            state = (dos, modrm & 7, [False])
            uc.hook_add(unicorn.UC_HOOK_CODE, smsw, state, base + at,
                        base + at)
            uc.hook_add(unicorn.UC_HOOK_CODE, after_smsw, state,
                        base + at + 3, base + at + 3)
        elif op == 0x22 or (op == 0x01 and modrm >> 3 & 7 in (2, 3)
                            and modrm >> 6 != 3):
            uc.hook_add(unicorn.UC_HOOK_CODE, not_in_v86, dos,
                        base + at, base + at)


def smsw(uc, address, size, state):
    """SMSW outside protected mode: its register is set after it."""
    state[2][0] = size == 3 and not protected(uc)


def after_smsw(uc, address, size, state):
    """After SMSW, in virtual-8086 mode: PE set."""
    dos, reg, pending = state
    if pending[0]:
        pending[0] = False
        uc.reg_write(SMSW_TARGETS[reg], uc.reg_read(SMSW_TARGETS[reg]) | 1)


def not_in_v86(uc, address, size, dos):
    if not protected(uc):
        stop(uc, dos, "%s at %05Xh, which virtual-8086 mode does not allow"
             % (bytes(uc.mem_read(address, size)).hex(" "), address))


def check_mode(dos):
    """Whether the 32-bit main ran as the machine allowed; the fault."""
    if dos.main is None or dos.fault:
        return None
    if not dos.offers_protected_mode():
        if dos.entered is not None:
            return "the 32-bit main ran where protected mode was not to " \
                "be had"
        return None
    if dos.status is None:
        return None
    if dos.entered is None:
        return "the 32-bit main never ran, where protected mode was to be had"
    pe, bits32, a20 = dos.entered
    if not (pe and bits32):
        return "the 32-bit main ran outside a 32-bit code segment of " \
            "protected mode"
    if dos.machine == "real" and not a20:
        return "the 32-bit main ran with A20 off"
    return None


def run(exe, dos):
    """Runs exe under dos; returns dos, its output, status and fault set."""
    uc = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_16)
    # The first 64 KiB, which A20 off shows again at 1 MiB, and the
    # memory at 1 MiB while A20 is on.
    dos.memory = (ctypes.create_string_buffer(0x10000),
                  ctypes.create_string_buffer(0x10000))
    uc.mem_map_ptr(0, 0x10000, unicorn.UC_PROT_ALL,
                   ctypes.addressof(dos.memory[0]))
    uc.mem_map(0x10000, HMA - 0x10000)
    uc.mem_map_ptr(HMA, 0x10000, unicorn.UC_PROT_ALL,
                   ctypes.addressof(dos.memory[0]))
    try:
        cs, ip, ss, sp = load(uc, exe)
    except ValueError as e:
        dos.fault = str(e)
        return dos
    uc.mem_write(PSP * 16, prefix(dos.tail))
    uc.mem_write(HOST * 16, host_code(3 if dos.machine == "dpmi" else 0))
    uc.mem_write(0x23 * 4, struct.pack("<HHHH", BREAK, HOST, CRITICAL,
                                       HOST))
    for reg, value in ((x86.UC_X86_REG_CS, cs), (x86.UC_X86_REG_SS, ss),
                       (x86.UC_X86_REG_SP, sp), (x86.UC_X86_REG_DS, PSP),
                       (x86.UC_X86_REG_ES, PSP)):
        uc.reg_write(reg, value)
    if dos.machine != "real":
        virtual_8086(uc, dos, exe)
    dos.idtr = uc.reg_read(x86.UC_X86_REG_IDTR)
    uc.hook_add(unicorn.UC_HOOK_INTR, interrupt, dos)
    uc.hook_add(unicorn.UC_HOOK_INSN, port_in, dos, 1, 0,
                x86.UC_X86_INS_IN)
    uc.hook_add(unicorn.UC_HOOK_INSN, port_out, dos, 1, 0,
                x86.UC_X86_INS_OUT)
    if dos.cpu != "386":
        uc.hook_add(unicorn.UC_HOOK_CODE, trace, (dos, [False]))
    if dos.main is not None:
        at = (PSP + 0x10) * 16 + dos.main - 0x100
        uc.hook_add(unicorn.UC_HOOK_CODE, entered, dos, at, at)
    # Reading costs some tens of instructions a byte; a run that has not
    # ended within far more than that hangs.
    budget = 200 * len(dos.data) + 10 ** 7
    try:
        uc.emu_start(cs * 16 + ip, 0xFFFFFFFF, count=budget)
    except unicorn.UcError as e:
        at = uc.reg_read(x86.UC_X86_REG_EIP)
        dos.fault = dos.fault or "CPU fault at %04Xh:%04Xh: %s" % (
            uc.reg_read(x86.UC_X86_REG_CS), at, e)
    if dos.status is None and dos.fault is None:
        dos.fault = "no exit within %d instructions" % budget
    dos.fault = dos.fault or check_mode(dos)
    return dos
