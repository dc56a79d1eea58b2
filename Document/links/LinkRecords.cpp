#include "LinkRecords.h"

#include "GuidPath.h"

QString prmIdToString(const KXPRM_ID& id)
{
    return QStringLiteral("%1/%2/%3/%4/%5/%6").arg(id.cpt).arg(id.elm).arg(id.x).arg(id.y).arg(id.prm).arg(id.index);
}

QString linkItemToPath(const tagKXLINK_ITEM& item)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(guidToString(item.device), guidToString(item.amp), QString::number(item.mem), prmIdToString(item.prm));
}
