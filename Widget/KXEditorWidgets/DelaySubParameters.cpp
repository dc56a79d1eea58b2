#include "DelaySubParameters.h"

#include "WidgetsLog.h"

bool KXEDelaySubParameters::setList(const QString& list, Qt::SplitBehavior split, const char* ownerClass)
{
    if (list == m_list)
        return false;
    m_list = list;
    m_addresses = list.split(QLatin1Char(','), split);
    if (m_addresses.size() != kCount)
        qCWarning(lcWidgets).noquote()
            << QStringLiteral("ASSERT: \"m_namedAddressList.count() == nsDelayInfo::INDEX_MAX_SIZE\" in %1")
                   .arg(QLatin1String(ownerClass));
    m_ranges = std::make_unique<std::array<CustomRangeControl, kCount>>();
    return true;
}

void KXEDelaySubParameters::appendToAddresses(const QString& part)
{
    for (QString& address : m_addresses)
        address += part;
    m_list = m_addresses.join(QLatin1Char(','));
}

const CustomRangeControl* KXEDelaySubParameters::range(int index) const
{
    if (!m_ranges || index < 0 || index >= kCount)
        return nullptr;
    return &(*m_ranges)[size_t(index)];
}

int KXEDelaySubParameters::setPrmInfoList(const QStringList& list, const QString& ownerAddress)
{
    if (!m_ranges || list.isEmpty())
        return -1;
    bool ok = false;
    const int index = list[0].toInt(&ok);
    if (!ok || index < 0 || index >= kCount)
        return -1;
    const QString field = ownerAddress.split(QLatin1Char('_'), Qt::SkipEmptyParts).value(0);
    CustomRangeControl& sub = (*m_ranges)[size_t(index)];
    sub.setNamedAddress(QLatin1Char('_') + field + m_addresses.value(index));
    sub.setPrmInfo(list.mid(1, CustomRangeControl::kPrmInfoSize));
    return index;
}

bool KXEDelaySubParameters::setValueStr(const QStringList& info)
{
    if (!m_ranges || info.size() < 2)
        return false;
    // Sub-addresses are written without the component's field.
    const int cut = info[0].indexOf(QLatin1Char('_'), 1);
    const QString suffix = cut < 0 ? QString() : info[0].mid(cut);
    for (int i = 0; i < kCount && i < m_addresses.size(); ++i) {
        CustomRangeControl& sub = (*m_ranges)[size_t(i)];
        KXPRM_VAL current{};
        if (m_addresses[i] != suffix || !sub.prmValue(&current))
            continue;
        if (CustomRangeControl::prmValToStr(current) == info[1])
            return false;
        sub.setValueStr(info);
        return true;
    }
    return false;
}
