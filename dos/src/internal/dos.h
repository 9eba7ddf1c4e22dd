/* SPDX-License-Identifier: BSD-2-Clause */
/* The DOS calls (INT 21h) the library is built on. */
#ifndef DOS_H
#define DOS_H

#define DOS_READ 0x3f
#define DOS_WRITE 0x40

/* Names reserved for the implementation, which this library is. */
/* NOLINTBEGIN(bugprone-reserved-identifier) */
int __dos_handle_io(int, int, const void *, unsigned);
void _Exit(int) __attribute__((noreturn));
/* NOLINTEND(bugprone-reserved-identifier) */

#endif
