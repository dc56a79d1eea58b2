#include "SlotFunc.h"

#include "AppGuids.h"
#include "UpdateGuard.h"
#include "GuidPath.h"
#include "KXInfo.h"

bool CSlotFunc::getComponent(IKXEventList* list, const QString& base, const QString& slot, tagKXCPT& out) const
{
    KXStrInfo path(appendPath(base, slot));
    KXCptInfo read;
    if (!getDocRecord(list, &DocGuid::Component, path.record(), read.record()))
        return false;
    if (wideToString(read.record()->label).isEmpty() || wideToString(read.record()->name).isEmpty())
        return false;
    return copyCptRecord(read.record(), &out);
}

bool CSlotFunc::componentMatches(IKXEventList* list, IKXTrans* trans, const QString& base, const QString& slot) const
{
    KXCptInfo project;
    const bool inProject = getComponent(list, base, slot, *project.record());
    return componentMatches(trans, base, slot, *project.record(), inProject);
}

bool CSlotFunc::componentMatches(IKXTrans* trans, const QString& base, const QString& slot, const tagKXCPT& project,
                                 bool inProject) const
{
    KXCptInfo reported;
    KXStrInfo path(appendPath(base, slot));
    const bool answered =
        trans
        && SUCCEEDED(trans->Configure(&DocGuid::Component, path.record(), int(kxCptRecordSize), reported.record()));
    const QString reportedName = answered ? wideToString(reported.record()->name) : QString();
    const bool inDevice = !reportedName.isEmpty();

    if (!inProject && !inDevice)
        return true;
    if (inProject != inDevice)
        return false;
    const QString reportedText = wideToString(reported.record()->dbType);
    if (!reportedText.isEmpty())
        return reportedText == wideToString(project.dbType);
    return reportedName == wideToString(project.name);
}
