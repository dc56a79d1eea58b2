/* Linked into every program of the ThreadSanitizer build (scripts/tsan.sh),
 * never into any other build.
 *
 * Debian's Qt starts a QProcess child with clone(CLONE_VM | CLONE_VFORK):
 * the child runs on the parent's memory, thread-local storage included, so
 * the detector's calls it makes before its exec change the state the
 * detector keeps for the thread that started it, and never undo it. That
 * thread's later locks and descriptor closes are then not seen, and every
 * hand-over through them reads as a race (a QProcess in a test's main
 * thread, the simulator's network set-up). The detector replaces vfork by
 * fork for this reason, but Qt calls clone itself; this clone does the same
 * for that call: a fork, with the pidfd that CLONE_PIDFD asks for opened on
 * the child. Any other clone goes to glibc unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef CLONE_PIDFD
#define CLONE_PIDFD 0x00001000
#endif

typedef int (*CloneFunction)(int (*)(void *), void *, int, void *, ...);

int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    int *parentTid = va_arg(rest, int *);
    void *tls = va_arg(rest, void *);
    int *childTid = va_arg(rest, int *);
    va_end(rest);

    const int vforkFlags = CLONE_VM | CLONE_VFORK;
    if ((flags & vforkFlags) == vforkFlags && !(flags & (CLONE_THREAD | CLONE_SETTLS))) {
        /* The detector's own fork, which keeps its state sound in both. */
        const pid_t pid = fork();
        if (pid == 0)
            _exit(fn(arg));
        if (pid > 0 && (flags & CLONE_PIDFD)) {
            const int pidfd = (int)syscall(SYS_pidfd_open, pid, 0);
            if (pidfd < 0)
                return -1;
            *parentTid = pidfd;
        }
        return pid;
    }
    static CloneFunction next;
    if (!next)
        next = (CloneFunction)dlsym(RTLD_NEXT, "clone");
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
