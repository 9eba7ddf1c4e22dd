/* SPDX-License-Identifier: BSD-2-Clause */

/*
 * peak - run a program with a file on its standard input and its standard
 * output on /dev/null, and print its peak resident set size in KiB.  The
 * program is started from this small process by fork and exec, so the count
 * is the program's own and not that of a larger parent.  It is read from
 * VmHWM in /proc/PID/status while the program is stopped on its way out
 * (ptrace's exit event), where the kernel sums its counters exactly; the
 * maximum that wait4 gives is read from counters that the kernel may not
 * yet have gathered, and shows 0 for a program of a few pages.  Exit
 * status: 0, or 1 when the program could not be run or measured.
 *
 * Usage: peak INPUT PROGRAM
 */

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

/* The VmHWM line of process pid, in KiB; -1 when there is none. */
static long
hiwater(pid_t pid)
{
	char path[64], line[256];
	long kib = -1;
	FILE *f;

	snprintf(path, sizeof path, "/proc/%ld/status", (long)pid);
	if ((f = fopen(path, "r")) == NULL)
		return -1;
	while (fgets(line, sizeof line, f) != NULL)
		if (sscanf(line, "VmHWM: %ld kB", &kib) == 1)
			break;
	fclose(f);
	return kib;
}

int
main(int argc, char *argv[])
{
	int fd, null, status, sig;
	long kib = -1;
	pid_t pid;

	if (argc != 3) {
		fprintf(stderr, "usage: peak INPUT PROGRAM\n");
		return 1;
	}
	if ((fd = open(argv[1], O_RDONLY)) < 0) {
		perror(argv[1]);
		return 1;
	}
	if ((null = open("/dev/null", O_WRONLY)) < 0) {
		perror("/dev/null");
		return 1;
	}
	if ((pid = fork()) < 0) {
		perror("fork");
		return 1;
	}
	if (pid == 0) {
		dup2(fd, 0);
		dup2(null, 1);
		ptrace(PTRACE_TRACEME, 0, NULL, NULL);
		execl(argv[2], argv[2], (char *)NULL);
		perror(argv[2]);
		_exit(127);
	}
	/* The first stop is at the exec; from there on, stop at the exit. */
	if (waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) {
		fprintf(stderr, "peak: %s did not start\n", argv[2]);
		return 1;
	}
	ptrace(PTRACE_SETOPTIONS, pid, NULL, (void *)PTRACE_O_TRACEEXIT);
	sig = 0;
	for (;;) {
		ptrace(PTRACE_CONT, pid, NULL, (void *)(long)sig);
		if (waitpid(pid, &status, 0) < 0) {
			perror("waitpid");
			return 1;
		}
		if (!WIFSTOPPED(status))
			break;
		/* Any other stop is a signal, passed on as without a tracer. */
		sig = 0;
		if (status >> 8 == (SIGTRAP | PTRACE_EVENT_EXIT << 8))
			kib = hiwater(pid);
		else
			sig = WSTOPSIG(status);
	}
	if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
		return 1;
	if (kib < 0) {
		fprintf(stderr, "peak: no VmHWM for %s\n", argv[2]);
		return 1;
	}
	printf("%ld\n", kib);
	return 0;
}
