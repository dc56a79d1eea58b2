/*
 * Implements growable memory blocks behind handles and a stream that reads and writes one. A
 * stream and its clones hold the same SharedBlock, whose mutex guards the bytes and the logical
 * size, while each stream keeps its own position. Growth goes through resizeLocked, entered with
 * that mutex held. When the last of these streams goes, the shared state goes too, and with it the
 * block if that was asked for at creation. readSectionBytes works on any IStream: it sizes a
 * buffer from Stat and fills it with one Read.
 */
#include "ComStreams.h"

#include "ComRuntime.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

struct KXGlobalBlock {
    std::vector<BYTE> bytes;
    // GlobalLock calls not yet undone; GlobalUnlock answers from it.
    int locks = 0;
};

// The flags have no effect: the bytes start as zero either way, and 0 bytes gives a valid, empty
// block.
HGLOBAL GlobalAlloc(UINT, SIZE_T dwBytes)
{
    auto* block = new (std::nothrow) KXGlobalBlock;
    if (!block)
        return nullptr;
    try {
        block->bytes.assign(dwBytes, 0);
    } catch (const std::bad_alloc&) {
        // The block already exists when its bytes cannot be had, so it is freed before null is
        // returned.
        delete block;
        return nullptr;
    }
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT)
{
    if (!hMem)
        return nullptr;
    try {
        // The handle stays the same but the bytes may move, so a pointer from an earlier
        // GlobalLock must be fetched again.
        hMem->bytes.resize(dwBytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    if (!hMem)
        return nullptr;
    ++hMem->locks;
    // For an empty block this may be null although the lock was counted.
    return hMem->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    if (!hMem || hMem->locks == 0)
        return FALSE;
    // TRUE while locks remain: after two GlobalLock calls the first unlock answers TRUE, the
    // second FALSE.
    return --hMem->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem)
{
    return hMem ? hMem->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    // Deleting null does nothing, so a null handle counts as freed.
    delete hMem;
    return nullptr;
}

namespace {

// Lets GetHGlobalFromStream recognise streams of this file without RTTI.
KX_DEFINE_GUID(IID_KXGlobalStream, 0x6f1d2c1e, 0x5b0a, 0x4c35, 0x9a, 0x7e, 0x21, 0x4c, 0x83, 0x0b, 0x5d, 0x11);

// What a stream and its clones share: the block, its logical size and who frees it.
struct SharedBlock {
    HGLOBAL block = nullptr;
    // Can be less than the block holds, because shrinking a stream leaves the bytes allocated.
    ULONGLONG size = 0;
    bool deleteOnRelease = false;
    std::mutex mutex;
    ~SharedBlock()
    {
        if (deleteOnRelease)
            GlobalFree(block);
    }
};

class CGlobalStream final : public IStream {
public:
    explicit CGlobalStream(std::shared_ptr<SharedBlock> shared) : m_shared(std::move(shared)) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream
            || riid == IID_KXGlobalStream) {
            *ppv = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override
    {
        // Kept in a local, as no member may be read after the delete.
        const ULONG n = m_refs.decrement();
        if (n == 0)
            delete this;
        return n;
    }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        ULONG n = 0;
        // At or past the end n stays 0 and the answer is still S_OK, so a caller finds the end
        // through pcbRead. Size 10, position 8 and cb 5 give 2 bytes.
        if (m_position < m_shared->size)
            n = static_cast<ULONG>(std::min<ULONGLONG>(cb, m_shared->size - m_position));
        if (n)
            std::memcpy(pv, m_shared->block->bytes.data() + m_position, n);
        m_position += n;
        if (pcbRead)
            *pcbRead = n;
        return S_OK;
    }

    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        // Set ahead of the checks, so a failed write reports 0 bytes.
        if (pcbWritten)
            *pcbWritten = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        const ULONGLONG end = m_position + cb;
        // Growing comes before the copy, so a refusal leaves bytes, size and position as they
        // were. Size 10, position 8 and cb 5 make end 13.
        if (end > m_shared->size && !resizeLocked(end))
            return STG_E_MEDIUMFULL;
        if (cb)
            std::memcpy(m_shared->block->bytes.data() + m_position, pv, cb);
        m_position = end;
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        LONGLONG base = 0;
        switch (origin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<LONGLONG>(m_position);
            break;
        case STREAM_SEEK_END:
            base = static_cast<LONGLONG>(m_shared->size);
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        // With size 10, a move of -3 from STREAM_SEEK_END gives 7, while -11 gives -1 and is
        // refused.
        const LONGLONG target = base + move.QuadPart;
        if (target < 0) // before the start: refused, the position stays
            return STG_E_INVALIDFUNCTION;
        // A position past the end is allowed: a Read there gets nothing, and a Write first grows
        // the stream.
        m_position = static_cast<ULONGLONG>(target);
        if (newPosition)
            newPosition->QuadPart = m_position;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER newSize) override
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        // The position is not moved, even if it now lies past the end.
        return resizeLocked(newSize.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
    }

    HRESULT CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        // Bytes are taken out under the lock and written after it is released. The target may be a
        // clone with the same mutex, which its Write locks; holding it here would deadlock.
        std::vector<BYTE> chunk;
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            const ULONGLONG available = m_position < m_shared->size ? m_shared->size - m_position : 0;
            const ULONGLONG n = std::min<ULONGLONG>({cb.QuadPart, available, 0xFFFFFFFFull});
            chunk.assign(m_shared->block->bytes.begin() + static_cast<std::ptrdiff_t>(m_position),
                         m_shared->block->bytes.begin() + static_cast<std::ptrdiff_t>(m_position + n));
            // Advances by what was read, whatever the target then accepts.
            m_position += n;
        }
        ULONG written = 0;
        const HRESULT hr = target->Write(chunk.data(), static_cast<ULONG>(chunk.size()), &written);
        if (pcbRead)
            pcbRead->QuadPart = chunk.size();
        if (pcbWritten)
            pcbWritten->QuadPart = written;
        return hr;
    }

    // Writes go straight into the shared block, so there is nothing left to commit, and Revert
    // undoes nothing.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        // Leaves pwcsName null whatever the flag, so the caller gets no name to free.
        std::memset(stat, 0, sizeof *stat);
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_shared->size;
        return S_OK;
    }

    HRESULT Clone(IStream** ppstm) override
    {
        if (!ppstm)
            return STG_E_INVALIDPOINTER;
        auto* clone = new (std::nothrow) CGlobalStream(m_shared);
        if (!clone)
            return E_OUTOFMEMORY;
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            // The clone starts where this stream stands, then moves independently.
            clone->m_position = m_position;
        }
        *ppstm = clone;
        return S_OK;
    }

    // Read without the mutex: the handle is set before the first stream is made, and growth keeps
    // it.
    [[nodiscard]] HGLOBAL block() const { return m_shared->block; }

private:
    // The caller must hold the mutex, which cannot be locked twice by one thread. The block only
    // grows here; a smaller size changes just the logical one. On false nothing has changed.
    bool resizeLocked(ULONGLONG size)
    {
        if (size > 0x7FFFFFFFull) // a stream is addressed with 32-bit counts
            return false;
        if (size > m_shared->block->bytes.size() && !GlobalReAlloc(m_shared->block, static_cast<SIZE_T>(size), 0))
            return false;
        m_shared->size = size;
        return true;
    }

    KXRefCount m_refs;
    std::shared_ptr<SharedBlock> m_shared;
    ULONGLONG m_position = 0;
};

} // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm)
{
    if (!ppstm)
        return E_INVALIDARG;
    *ppstm = nullptr;
    auto shared = std::make_shared<SharedBlock>();
    if (hGlobal) {
        shared->block = hGlobal;
        // An existing block counts as filled: 100 bytes give a stream of size 100, read from
        // position 0.
        shared->size = GlobalSize(hGlobal);
    } else {
        shared->block = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!shared->block)
            return E_OUTOFMEMORY;
    }
    shared->deleteOnRelease = fDeleteOnRelease != FALSE;
    auto* stream = new (std::nothrow) CGlobalStream(std::move(shared));
    // The shared state ends with this function then, and the flag decides whether the block is
    // freed, a caller's block included.
    if (!stream)
        return E_OUTOFMEMORY;
    *ppstm = stream;
    return S_OK;
}

HRESULT GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal)
{
    if (!pstm || !phglobal)
        return E_INVALIDARG;
    IStream* own = nullptr;
    // This answer justifies the cast below. The reference it adds is given back once the handle is
    // read.
    if (FAILED(pstm->QueryInterface(IID_KXGlobalStream, reinterpret_cast<void**>(&own))) || !own) {
        *phglobal = nullptr;
        return E_INVALIDARG;
    }
    *phglobal = static_cast<CGlobalStream*>(own)->block();
    own->Release();
    return S_OK;
}

HRESULT readSectionBytes(IStream* stream, QByteArray& bytes, ULONGLONG maxBytes, SectionReadFailure* failure)
{
    auto fail = [failure](SectionReadFailure step, HRESULT hr) {
        if (failure)
            *failure = step;
        return hr;
    };
    // Cleared first, so that each failure leaves the caller with an empty array.
    bytes.clear();
    if (!stream)
        return fail(SectionReadFailure::Stat, E_POINTER);
    STATSTG stat{};
    if (const HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME); FAILED(hr))
        return fail(SectionReadFailure::Stat, hr);
    // A stream may supply a name despite STATFLAG_NONAME; it is then the caller's to free.
    CoTaskMemFree(stat.pwcsName);
    // One Read carries at most a ULONG of bytes.
    if (stat.cbSize.QuadPart > std::min<ULONGLONG>(maxBytes, ULONG(-1)))
        return fail(SectionReadFailure::TooLarge, E_FAIL);
    HRESULT hr = S_OK;
    try {
        bytes.resize(qsizetype(stat.cbSize.QuadPart));
    } catch (const std::bad_alloc&) {
        return fail(SectionReadFailure::Read, E_FAIL);
    }
    // An empty section needs no Read and answers S_OK.
    if (!bytes.isEmpty()) {
        ULONG read = 0;
        hr = stream->Read(bytes.data(), ULONG(bytes.size()), &read);
        if (FAILED(hr)) {
            bytes.clear();
            return fail(SectionReadFailure::Read, hr);
        }
        // Read may deliver less than Stat promised; the unfilled tail is cut off.
        bytes.truncate(qsizetype(std::min<ULONG>(read, ULONG(bytes.size()))));
    }
    // Removes one zero at most: five bytes ending in a zero become four.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    // Passes on success codes other than S_OK too, such as S_FALSE.
    return fail(SectionReadFailure::None, hr);
}
