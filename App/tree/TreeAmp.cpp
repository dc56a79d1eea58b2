#include "TreeAmp.h"

#include "GuidPath.h"

CTreeAmp::CTreeAmp(const tagKXAMP& amp) : m_info(std::make_unique<KXAmpInfo>(amp)) {}

CTreeAmp::~CTreeAmp() = default;

void CTreeAmp::setInfo(const tagKXAMP& amp)
{
    m_info = std::make_unique<KXAmpInfo>(amp);
}

void CTreeAmp::setNameAt(quint16 index, const QString& text)
{
    setNameOf(quint16(index + 1), text);
}

void CTreeAmp::setNameOf(quint16 key, const QString& text)
{
    m_names.insert(key, text);
}

QString CTreeAmp::nameOf(quint16 key) const
{
    return m_names.value(key);
}

bool CTreeAmp::collectPaths(const QString& device, QStringList& l1, QStringList& l2) const
{
    if (m_names.isEmpty() || !m_info)
        return true;
    const QString base = appendPath(device, guidToString(m_info->record()->id));
    l1 << appendPath(base, QStringLiteral("0"));
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it)
        l2 << appendPath(base, QString::number(it.key()));
    return true;
}
