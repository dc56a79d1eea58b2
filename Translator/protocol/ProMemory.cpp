#include "ProMemory.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define PRO_MEMORY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRO_MEMORY_ASAN 1
#endif
#endif

#if defined(PRO_MEMORY_ASAN)
#include <sanitizer/asan_interface.h>
// A kept block is poisoned, so that a use after delete is still reported.
#define PRO_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define PRO_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define PRO_POISON(block, size) ((void)(block), (void)(size))
#define PRO_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace {

constexpr std::size_t kMinBlockShift = 5; // 32 bytes
constexpr std::size_t kClassCount = 9;    // 32 .. 8192 bytes
static_assert(std::size_t(1) << (kMinBlockShift + kClassCount - 1) == proMemory::kMaxCachedBlock);
// Bytes a thread keeps per block size: room for a burst of small frames, not
// a store of large buffers.
constexpr std::size_t kKeptBytesPerClass = 32 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Constant-initialised and trivially destructible, so that it can still be
// reached by destructors that run after the thread's cleanup (a static
// object freed at exit): the blocks then go straight back to the system.
struct Cache {
    FreeBlock* heads[kClassCount];
    unsigned counts[kClassCount];
    bool armed; // the cleanup below is registered for this thread
    bool ended; // the thread is ending: nothing more is kept
};

thread_local Cache t_cache = {};

std::size_t classOf(std::size_t size)
{
    if (size <= (std::size_t(1) << kMinBlockShift))
        return 0;
    const unsigned bits = unsigned(sizeof(unsigned long long) * 8) - unsigned(__builtin_clzll(size - 1));
    return bits - kMinBlockShift;
}

constexpr std::size_t classSize(std::size_t index)
{
    return std::size_t(1) << (index + kMinBlockShift);
}

void freeKept(Cache& cache)
{
    for (std::size_t i = 0; i < kClassCount; ++i) {
        while (FreeBlock* block = cache.heads[i]) {
            PRO_UNPOISON(block, classSize(i));
            cache.heads[i] = block->next;
            std::free(block);
        }
        cache.counts[i] = 0;
    }
}

// Returns the thread's blocks when it ends.
struct Cleanup {
    bool registered = false;
    ~Cleanup()
    {
        t_cache.ended = true;
        freeKept(t_cache);
    }
};

thread_local Cleanup t_cleanup;

} // namespace

namespace proMemory {

std::size_t blockSize(std::size_t size) noexcept
{
    return size > kMaxCachedBlock ? size : classSize(classOf(size));
}

void* allocate(std::size_t size) noexcept
{
    if (size > kMaxCachedBlock)
        return std::malloc(size);
    const std::size_t index = classOf(size);
    Cache& cache = t_cache;
    if (FreeBlock* block = cache.heads[index]) {
        PRO_UNPOISON(block, classSize(index));
        cache.heads[index] = block->next;
        --cache.counts[index];
        return block;
    }
    return std::malloc(classSize(index));
}

void release(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (size > kMaxCachedBlock) {
        std::free(block);
        return;
    }
    const std::size_t index = classOf(size);
    Cache& cache = t_cache;
    if (cache.ended || cache.counts[index] >= kKeptBytesPerClass / classSize(index)) {
        std::free(block);
        return;
    }
    if (!cache.armed) {
        // Touching the cleanup object registers its destructor for this thread.
        t_cleanup.registered = true;
        cache.armed = true;
    }
    auto* kept = static_cast<FreeBlock*>(block);
    kept->next = cache.heads[index];
    cache.heads[index] = kept;
    ++cache.counts[index];
    PRO_POISON(kept, classSize(index));
}

} // namespace proMemory

#undef PRO_UNPOISON
#undef PRO_POISON
#undef PRO_MEMORY_ASAN
