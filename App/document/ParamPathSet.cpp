#include "ParamPathSet.h"

#include "UpdateGuard.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "PrmValue.h"
#include "SharedGuids.h"

#include <utility>

namespace {

// The parameter record's selector that names its value.
constexpr DWORD valueSelector = 16;

} // namespace

ParamPathSet::ParamPathSet(KXComPtr<IKXEventList> list, QStringList paths)
    : m_list(std::move(list)), m_paths(std::move(paths))
{
}

bool ParamPathSet::setUShort(WORD value)
{
    return write(KXPrmType::UInt16, value);
}

bool ParamPathSet::setShort(SHORT value)
{
    return write(KXPrmType::Int16, WORD(value));
}

bool ParamPathSet::write(DWORD type, WORD bits)
{
    bool all = true;
    for (const QString& path : std::as_const(m_paths)) {
        QString head;
        QString key;
        KXPrmInfo prm;
        if (!splitPath(3, path, head, key) || !stringToPrmId(&prm.record()->id, key)) {
            all = false;
            continue;
        }
        prm.record()->select = valueSelector;
        KXPRM_VAL& value = prm.record()->vals[kxPrmValueSlot];
        value.type = type;
        value.value.u16 = bits;
        KXStrInfo target(head);
        if (!setDocRecord(m_list.get(), &DocGuid::Parameter, target.record(), prm.record()))
            all = false;
    }
    return all;
}
