/*
 * Reads the mirror pairs out of a device description into a plain list, which mirrorOf then
 * searches linearly for the follower of a written parameter.
 */
#include "ParameterMirror.h"

#include "CommonLog.h"

#include <QDomNodeList>

namespace {

// A missing attribute reads as an empty text and fails the conversion, as does a number above 255.
bool memoryNumber(const QDomElement& element, const char* name, unsigned int& memory)
{
    bool ok = false;
    memory = element.attribute(QLatin1String(name)).toUInt(&ok);
    return ok && memory <= 0xFF;
}

} // namespace

QList<ParameterMirror> parameterMirrors(const DevDesc& desc)
{
    QList<ParameterMirror> mirrors;
    const QDomNodeList elements = desc.elementsByTagName(QStringLiteral("Mirror"));
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement e = elements.item(i).toElement();
        ParameterMirror mirror;
        const bool read = memoryNumber(e, "mem", mirror.memory) && memoryNumber(e, "tomem", mirror.toMemory)
                          && stringToPrmId(&mirror.source, e.attribute(QStringLiteral("prm")))
                          && stringToPrmId(&mirror.follower, e.attribute(QStringLiteral("toprm")));
        // The same address in another memory is a valid pair; only memory and address together
        // make source and follower identical.
        if (!read || (mirror.memory == mirror.toMemory && comparePrmId(mirror.source, mirror.follower) == 0)) {
            qCWarning(lcCommon,
                      "mirror %d of the description is left out: its addresses do not parse or "
                      "name one parameter twice",
                      i + 1);
            continue;
        }
        mirrors.append(mirror);
    }
    return mirrors;
}

// The result points into mirrors and lasts only as long as that list stays alive and unchanged.
// With several mirrors of one source, the first wins.
const ParameterMirror* mirrorOf(const QList<ParameterMirror>& mirrors, unsigned int memory, const KXPRM_ID& id)
{
    for (const ParameterMirror& mirror : mirrors) {
        if (mirror.memory == memory && comparePrmId(mirror.source, id) == 0)
            return &mirror;
    }
    return nullptr;
}
