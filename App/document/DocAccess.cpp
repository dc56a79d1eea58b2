/*
 * Runs each record call inside an update transaction of its own and reduces the outcome to true or
 * false. The record functions hand their call as a lambda to inTransaction, which makes it only if
 * an UpdateGuard could open the update. The Translator request and the path layout below need no
 * update.
 */
#include "DocAccess.h"

#include "KXInfo.h"
#include "SharedGuids.h"

#include <QStringList>

UpdateGuard::UpdateGuard(IKXEventList* list, int mode) : m_list(list)
{
    // A null list and a refused BeginUpdate both leave m_open false. The destructor then skips
    // EndUpdate, so an update that somebody else has open is not ended from here.
    m_open = m_list && SUCCEEDED(m_list->BeginUpdate(mode));
}

UpdateGuard::~UpdateGuard()
{
    if (m_open)
        m_list->EndUpdate();
}

namespace {

enum class Mode { Read = 0, Write = 1 };

// Opens the transaction, makes the call and ends the transaction before the
// answer goes back, so that a write's end-of-update broadcast has happened.
template <class Call>
bool inTransaction(IKXEventList* list, Mode mode, Call call)
{
    // Declared outside the braces because the result must outlive the guard, whose destructor ends
    // the update at the closing brace.
    HRESULT hr = E_FAIL;
    {
        UpdateGuard guard(list, int(mode));
        if (!guard.isOpen())
            return false;
        hr = call(list);
    }
    return SUCCEEDED(hr);
}

} // namespace

bool getDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, void* out)
{
    return inTransaction(list, Mode::Read, [&](IKXEventList* l) { return l->Get(type, path, out); });
}

bool getDocRecords(IKXEventList* list, const GUID* type, tagKXSTR* path, void* out)
{
    return inTransaction(list, Mode::Read, [&](IKXEventList* l) { return l->GetList(type, path, out); });
}

bool setDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, const void* in)
{
    return inTransaction(list, Mode::Write, [&](IKXEventList* l) { return l->Set(type, path, in); });
}

bool insertDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, const void* in, int* index)
{
    return inTransaction(list, Mode::Write, [&](IKXEventList* l) { return l->Insert(type, path, in, index); });
}

bool removeDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, const void* in)
{
    return inTransaction(list, Mode::Write, [&](IKXEventList* l) { return l->Remove(type, path, in); });
}

QString wrapBackslashPath(const QString& text, int n)
{
    const int every = n < 1 ? 1 : n;
    const QStringList parts = text.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString result;
    for (int i = 0; i < parts.size(); ++i) {
        result += parts.at(i);
        if (i + 1 == parts.size())
            break;
        result += QLatin1Char('\\');
        // Counting is by part, not by length: with n = 1, x\y\z breaks after "x\" and again after
        // "y\".
        if ((i + 1) % every == 0)
            result += QLatin1Char('\n');
    }
    return result;
}

HRESULT documentTranslator(IKXClientServices* services, KXComPtr<IKXTrans>& translator)
{
    if (!services)
        return E_POINTER;
    IKXTrans* handed = nullptr;
    KXStrInfo empty{QString()};
    const HRESULT hr = services->Get(&DocGuid::TranslatorInterface, empty.record(), int(kxStrRecordSize), &handed);
    // Adopted before anyone looks at hr, so a reference that came with a failure code is still
    // released by the holder.
    translator = KXComPtr<IKXTrans>::adopt(handed);
    return hr;
}
