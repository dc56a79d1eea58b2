#pragma once
// The core COM interfaces and the small helpers that every object and server
// of the suite is built from. Interfaces are abstract classes whose first three
// slots are those of IUnknown; they have no virtual destructor, so that the
// slot numbers stay those of the interface and objects die only by Release.

#include "WinTypes.h"

#include <atomic>
#include <utility>

// Interface identifiers: every interface names its IID once, next to its
// declaration, so that helpers can ask for it by type (kxIidOf<T>()).
template <class T>
struct KXInterfaceId;

#define KX_DECLARE_INTERFACE_ID(Interface, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                                  \
    KX_DEFINE_GUID(IID_##Interface, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8);                                        \
    template <>                                                                                                        \
    struct KXInterfaceId<Interface> {                                                                                  \
        static constexpr const GUID& value = IID_##Interface;                                                          \
    }

template <class T>
constexpr const IID& kxIidOf()
{
    return KXInterfaceId<T>::value;
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};
using LPUNKNOWN = IUnknown*;
KX_DECLARE_INTERFACE_ID(IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;
};
KX_DECLARE_INTERFACE_ID(IClassFactory, 0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// A thread-safe reference count (the Interlocked* operations of the original).
class KXRefCount {
public:
    explicit KXRefCount(ULONG start = 1) : m_count(start) {}
    ULONG increment() { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG decrement() { return m_count.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    [[nodiscard]] ULONG value() const { return m_count.load(std::memory_order_acquire); }

private:
    std::atomic<ULONG> m_count;
};

// The per-server object and lock counts behind DllCanUnloadNow.
class KXServerCounts {
public:
    void objectCreated() { m_objects.fetch_add(1); }
    void objectDestroyed() { m_objects.fetch_sub(1); }
    void lock(bool on)
    {
        if (on)
            m_locks.fetch_add(1);
        else
            m_locks.fetch_sub(1);
    }
    [[nodiscard]] HRESULT canUnloadNow() const
    {
        return (m_objects.load() == 0 && m_locks.load() == 0) ? S_OK : S_FALSE;
    }
    [[nodiscard]] long objects() const { return m_objects.load(); }
    [[nodiscard]] long locks() const { return m_locks.load(); }

private:
    std::atomic<long> m_objects{0};
    std::atomic<long> m_locks{0};
};

// Owning interface pointer for code of our own; the Parts' code keeps raw
// pointers with explicit AddRef/Release where they say so.
template <class T>
class KXComPtr {
public:
    KXComPtr() = default;
    KXComPtr(std::nullptr_t) {}
    // Takes over a reference the caller already holds.
    static KXComPtr adopt(T* p)
    {
        KXComPtr r;
        r.m_p = p;
        return r;
    }
    // Adds a reference of its own.
    explicit KXComPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    KXComPtr(const KXComPtr& o) : KXComPtr(o.m_p) {}
    KXComPtr(KXComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    KXComPtr& operator=(KXComPtr o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~KXComPtr() { reset(); }

    void reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // For out arguments: releases what is held and hands out the slot.
    T** put()
    {
        reset();
        return &m_p;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    T* detach() { return std::exchange(m_p, nullptr); }

    template <class U>
    KXComPtr<U> query() const
    {
        KXComPtr<U> r;
        if (m_p)
            m_p->QueryInterface(kxIidOf<U>(), r.putVoid());
        return r;
    }

private:
    T* m_p = nullptr;
};
