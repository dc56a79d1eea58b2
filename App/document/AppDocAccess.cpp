/*
 * Collects the interfaces a dialog needs from a document and folds long paths for messages. The
 * event list and the client services are queried from the object itself, and the services are then
 * asked for the Translator. The set is all or nothing: a failure at any step drops what was
 * already taken.
 */
#include "AppDocAccess.h"

#include "KXInfo.h"
#include "SharedGuids.h"

#include <QStringList>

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
        // With n = 2, a\b\c gets its line feed after "a\b\", when i + 1 is 2; c leaves the loop
        // before a separator is added.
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
    translator = KXComPtr<IKXTrans>::adopt(handed);
    return hr;
}

bool documentInterfaces(IUnknown* document, KXComPtr<IKXEventList>& list, KXComPtr<IKXClientServices>& services,
                        KXComPtr<IKXTrans>& translator)
{
    list.reset();
    services.reset();
    translator.reset();
    if (!document)
        return false;
    KXComPtr<IUnknown> held(document);
    list = held.query<IKXEventList>();
    services = held.query<IKXClientServices>();
    // The final test catches a call that succeeds without handing out a Translator.
    if (list && services && SUCCEEDED(documentTranslator(services.get(), translator)) && translator)
        return true;
    list.reset();
    services.reset();
    translator.reset();
    return false;
}
