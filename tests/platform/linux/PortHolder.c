// SPDX-License-Identifier: Apache-2.0
/* Test helper: holds a serial port the way another program would, until its standard input
 * closes. Usage: port_holder DEVICE-PATH open|flock|exclusive|lock. Prints "ready" once it holds
 * the port, or exits with status 1 when it cannot. "lock" takes the write lock of its open on the
 * whole file (F_OFD_SETLK), as another Lorvane's device lock does. */
/* F_OFD_SETLK */
#define _GNU_SOURCE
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
    struct flock whole;
    memset(&whole, 0, sizeof whole);
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (strcmp(argv[2], "lock") == 0 && fcntl(fd, F_OFD_SETLK, &whole) != 0) {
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
