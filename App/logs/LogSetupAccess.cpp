/*
 * Wraps the client services' keyed Get and Set of the log setup record, turning their HRESULT into
 * a bool, and answers the access question from the event list, not from the services.
 */
#include "LogSetupAccess.h"

#include "SharedGuids.h"

bool readLogSetup(IKXClientServices* services, KXLogSetup& setup)
{
    if (!services)
        return false;
    KXStrInfo none(QString{});
    return SUCCEEDED(services->Get(&DocGuid::LogSetup, none.record(), int(kxLogSetupRecordSize), setup.record()));
}

bool writeLogSetup(IKXClientServices* services, tagKXLOGSETUP& setup)
{
    if (!services)
        return false;
    KXStrInfo none(QString{});
    return SUCCEEDED(services->Set(&DocGuid::LogSetup, none.record(), int(kxLogSetupRecordSize), &setup));
}

bool mayChangeLogSetup(const KXComPtr<IKXEventList>& list)
{
    return hasAccessRight(list, logSetupRight);
}
