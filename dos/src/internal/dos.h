/* SPDX-License-Identifier: BSD-2-Clause */
/* The DOS calls (INT 21h) the library is built on. */
#ifndef DOS_H
#define DOS_H

#define DOS_READ 0x3f
#define DOS_WRITE 0x40

int __dos_handle_io(int, int, const void *, unsigned);
void _Exit(int) __attribute__((noreturn));

#endif
