/*
 * Keeps the addresses of a delay control's sub-parameters next to the ranges that hold their
 * descriptors and values. setAddressList creates the ranges, applyDescriptor fills them one by
 * one, and applyValueStr then finds the range for an incoming value by its address. The address
 * list has to come first, since the other steps do nothing useful without ranges.
 */
#include "DelaySubParameters.h"

#include "WidgetsLog.h"

bool DelaySubParameters::setAddressList(const QString& list, const char* owner)
{
    if (list == m_list)
        return false;
    m_list = list;
    m_addresses = list.split(QLatin1Char(','));
    if (m_addresses.size() != kCount)
        qCWarning(lcWidgets).noquote()
            << QStringLiteral("ASSERT: \"m_namedAddressList.count() == nsDelayInfo::INDEX_MAX_SIZE\" in %1")
                   .arg(QLatin1String(owner));
    // Replaces the old ranges, so pointers obtained from range() before this are no longer valid
    // and the descriptors must be applied again.
    m_ranges = std::make_unique<std::array<CustomRangeControl, kCount>>();
    return true;
}

void DelaySubParameters::appendField(const QString& field)
{
    for (QString& address : m_addresses)
        address += field + QLatin1Char('_');
    // Keeps the stored list in step with the addresses, so setting the extended list later counts
    // as no change and the ranges survive.
    m_list = m_addresses.join(QLatin1Char(','));
}

const CustomRangeControl* DelaySubParameters::range(int index) const
{
    if (!m_ranges || index < 0 || index >= kCount)
        return nullptr;
    return &(*m_ranges)[size_t(index)];
}

std::optional<int> DelaySubParameters::unit() const
{
    const CustomRangeControl* r = range(kUnitIndex);
    if (!r || r->valueType() != int(KXPrmType::UInt16))
        return std::nullopt;
    return r->value();
}

int DelaySubParameters::applyDescriptor(const QStringList& list, const QString& ownerAddress)
{
    if (!m_ranges || list.isEmpty())
        return -1;
    bool ok = false;
    const int index = list[0].toInt(&ok);
    if (!ok || index < 0 || index >= kCount)
        return -1;
    // An owner at "_0_7_0_0_4_" gives field "0", and the sub-address "_7_0_0_4_" becomes
    // "_0_7_0_0_4_".
    const QString field = ownerAddress.split(QLatin1Char('_'), Qt::SkipEmptyParts).value(0);
    CustomRangeControl& sub = (*m_ranges)[size_t(index)];
    sub.setNamedAddress(QLatin1Char('_') + field + m_addresses.value(index));
    sub.setPrmInfo(list.mid(1, CustomRangeControl::kPrmInfoSize));
    return index;
}

bool DelaySubParameters::applyValueStr(const QStringList& info)
{
    if (!m_ranges || info.size() < 2)
        return false;
    // The addresses are written without the component's field.
    const int cut = info[0].indexOf(QLatin1Char('_'), 1);
    const QString suffix = cut < 0 ? QString() : info[0].mid(cut);
    for (int i = 0; i < kCount && i < m_addresses.size(); ++i) {
        CustomRangeControl& sub = (*m_ranges)[size_t(i)];
        KXPRM_VAL current{};
        // One without a value does not end the search: a later one may match.
        if (m_addresses[i] != suffix || !sub.prmValue(&current))
            continue;
        // Equal text reports no change, which spares the control from applying the unit again.
        if (CustomRangeControl::prmValToStr(current) == info[1])
            return false;
        sub.setValueStr(info);
        return true;
    }
    return false;
}
