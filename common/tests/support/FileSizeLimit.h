#pragma once
// A file-size limit makes every write past its first bytes fail, as a full
// disk would. Tests set it in a child (a death test with the "fast" style), so
// that the test process itself keeps writing.

#include <csignal>
#include <sys/resource.h>

// Runs `work` with this process's file-size limit at `bytes` and gives its
// result; the limit is lifted again afterwards, so that what the child then
// prints still reaches the file its output goes to.
template <class Work>
auto withFileSizeLimit(rlim_t bytes, Work&& work) -> decltype(work())
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto result = work();
    limit.rlim_cur = unlimited;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return result;
}
