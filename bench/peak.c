/* SPDX-License-Identifier: BSD-2-Clause */

/*
 * peak - run a program with a file on its standard input and its standard
 * output on /dev/null, and print its peak resident set size in KiB.  The
 * program is started from this small process by fork and exec, so the count
 * is the program's own and not that of a larger parent.  Exit status: 0, or
 * 1 when the program could not be run.
 *
 * Usage: peak INPUT PROGRAM
 */

#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int
main(int argc, char *argv[])
{
	struct rusage usage;
	int fd, null, status;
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
		execl(argv[2], argv[2], (char *)NULL);
		perror(argv[2]);
		_exit(127);
	}
	if (wait4(pid, &status, 0, &usage) < 0) {
		perror("wait4");
		return 1;
	}
	if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
		return 1;
	printf("%ld\n", usage.ru_maxrss);
	return 0;
}
