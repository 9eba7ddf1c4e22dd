/* SPDX-License-Identifier: BSD-2-Clause */
/* The DOS calls (INT 21h) the library is built on. */
#ifndef DOS_H
#define DOS_H

int __dos_read(int, void *, unsigned);
int __dos_write(int, const void *, unsigned);
void _Exit(int) __attribute__((noreturn));

#endif
