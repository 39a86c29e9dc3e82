// SPDX-License-Identifier: Apache-2.0
/* Test helper: holds a serial port the way another program would, until its standard input
 * closes. Usage: port_holder DEVICE-PATH open|flock|exclusive. Prints "ready" once it holds the
 * port, or exits with status 1 when it cannot. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const int fd = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return 1;
    }
    if (strcmp(argv[2], "flock") == 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return 1;
    }
    if (strcmp(argv[2], "exclusive") == 0 && ioctl(fd, TIOCEXCL) != 0) {
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    /* A pty outlives this close while its master is open, and keeps the exclusive mode with it;
     * a real port forgets it at its last close. Leave it as a real port would be left. */
    ioctl(fd, TIOCNXCL);
    close(fd);
    return 0;
}
