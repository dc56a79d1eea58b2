/*
 * Does a keyed get in which one record carries the kind in and the answer out.
 */
#include "AppPreference.h"

#include "SharedGuids.h"

bool readAppPreference(IKXClientServices* services, const GUID& kind, KXInfoOf<tagKXPREFERENCE>& preference)
{
    preference.record()->kind = kind;
    return services
           && SUCCEEDED(services->Get(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record()));
}
