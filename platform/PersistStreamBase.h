#pragma once
// What the servers' IPersistStream objects share: the construction trace,
// GetClassID naming the server's class, and GetSizeMax, which writes no size.
// Each server derives with its inner-object shape as `Inner` (an
// IPersistStream whose constructor takes the owner) and keeps IsDirty, Load
// and Save, the parts its project section differs in.

#include "ComStreams.h"
#include "Trace.h"

#include <QLoggingCategory>

// How a server's GetClassID answers: its class, the answer to a null
// argument, and where the warning about that goes (category and the source
// place the text names).
struct PersistStreamClass {
    const CLSID& clsid;
    HRESULT nullArgument;
    const QLoggingCategory& (*category)();
    const char* source;
    int line;
};

template <class Inner>
class PersistStreamBase : public Inner {
public:
    HRESULT GetClassID(CLSID* pClassID) override
    {
        if (!pClassID) {
            warnAssertion("pClassID", m_class.line);
            return m_class.nullArgument;
        }
        *pClassID = m_class.clsid;
        return S_OK;
    }
    // S_OK; the size is not written.
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return S_OK; }

protected:
    template <class Owner>
    PersistStreamBase(Owner* owner, const PersistStreamClass& persistClass) : Inner(owner), m_class(persistClass)
    {
        // A new object holds the one reference its maker is given.
        KXTrace("PersistStream::PersistStream() Constructor called - useCount: %u\n", 1u);
    }

    void warnAssertion(const char* expression, int line) const
    {
        qCWarning(m_class.category, "ASSERT: \"%s\" in %s (%d)", expression, m_class.source, line);
    }

private:
    const PersistStreamClass m_class;
};
