/* SPDX-License-Identifier: BSD-2-Clause */

/* The baseline for the benchmark: a C program that does nothing. */
int
main(void)
{
	return 0;
}
