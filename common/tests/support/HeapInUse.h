#pragma once
// The bytes of heap a process has in use, for the tests that a repeated
// journey leaves nothing behind: the sanitizer's own count where it replaces
// the allocator, the allocator's otherwise.

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define KX_HEAP_IN_USE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_HEAP_IN_USE_ASAN 1
#endif
#endif
#if defined(KX_HEAP_IN_USE_ASAN)
#include <sanitizer/allocator_interface.h>
#endif

inline std::size_t heapInUse()
{
#if defined(KX_HEAP_IN_USE_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}
