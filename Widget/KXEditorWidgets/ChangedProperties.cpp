/*
 * Hands out map entries marked as changed while noting their names, and cuts a parameter address
 * into two paths.
 */
#include "ChangedProperties.h"

namespace {
constexpr int kComponentParts = 4;
constexpr int kParameterParts = 5;
} // namespace

const PropertyValue* ChangedProperties::take(const char* key)
{
    const auto it = m_map.constFind(QLatin1String(key));
    if (it == m_map.cend() || !it->changed)
        return nullptr;
    m_names << QLatin1String(key);
    return &*it;
}

std::pair<QString, QString> splitChosenParameter(const QString& address)
{
    // Empty parts are dropped, so a leading slash shifts nothing; "a/b/c/d/e/f" gives "a/b/c/d"
    // and "e/f///", the missing parts keeping their separators.
    const QStringList parts = address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList component;
    QStringList parameter;
    for (int i = 0; i < kComponentParts; ++i)
        component << parts.value(i);
    for (int i = 0; i < kParameterParts; ++i)
        parameter << parts.value(kComponentParts + i);
    return {component.join(QLatin1Char('/')), parameter.join(QLatin1Char('/'))};
}
