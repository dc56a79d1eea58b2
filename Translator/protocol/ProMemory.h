#pragma once
#include <cstddef>
#include <new>

// Small blocks for the codec's frames, records, parameter lists and buffers.
// Every frame sent or received makes and frees a handful of them, so each
// thread keeps the blocks it frees, by size, for the next frame it makes.
//
// A block may be freed on another thread than the one that made it (frames
// are decoded on a transport thread and freed on the GUI thread): it then
// joins the freeing thread's cache, or goes back to the system when that is
// full. Each cache holds a bounded number of blocks and returns them all when
// its thread ends.
namespace proMemory {

// The largest block the caches keep; larger ones come straight from the system.
constexpr std::size_t kMaxCachedBlock = 8192;

// The size of the block allocate gives for size bytes: size rounded up to
// the next cached block size, or size itself above kMaxCachedBlock.
[[nodiscard]] std::size_t blockSize(std::size_t size) noexcept;
// A block of blockSize(size) bytes; null when memory runs out.
[[nodiscard]] void* allocate(std::size_t size) noexcept;
// size: the size the block was asked for with (or its blockSize). Null is ignored.
void release(void* block, std::size_t size) noexcept;

} // namespace proMemory

// A base that puts a class's objects in the codec's block caches. Every
// form of new and delete is declared, since a class-scope operator new hides
// all global ones (callers write new (std::nothrow) T and placement new).
//
// The classes built on it provide their default constructor rather than
// default it: make_unique value-initialises, which for a defaulted
// constructor clears the whole object with a string store before the members
// are set, and on a small frame that cost more than the rest of making it.
class ProPooled {
public:
    static void* operator new(std::size_t size)
    {
        if (void* block = proMemory::allocate(size))
            return block;
        throw std::bad_alloc();
    }
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return proMemory::allocate(size); }
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    // Sized: a class with a virtual destructor passes the size of the object's
    // own type.
    static void operator delete(void* block, std::size_t size) noexcept { proMemory::release(block, size); }
    static void operator delete(void*, void*) noexcept {}
};

// A standard allocator over the same caches, for the codec's own lists.
template <typename T>
struct ProAllocator {
    using value_type = T;
    ProAllocator() = default;
    template <typename U>
    ProAllocator(const ProAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count)
    {
        if (void* block = proMemory::allocate(count * sizeof(T)))
            return static_cast<T*>(block);
        throw std::bad_alloc();
    }
    void deallocate(T* block, std::size_t count) noexcept { proMemory::release(block, count * sizeof(T)); }
    friend bool operator==(const ProAllocator&, const ProAllocator&) { return true; }
    friend bool operator!=(const ProAllocator&, const ProAllocator&) { return false; }
};
