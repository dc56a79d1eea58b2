#include "DelayNumberBox.h"

#include "DelayUnits.h"
#include "WidgetsLog.h"

#include <QRegularExpression>

namespace {

// formatDelayValue's text.
constexpr int kDelayTextSize = 100;

KXPRM_VAL uintValueOf(DWORD v)
{
    KXPRM_VAL value{};
    value.type = KXPrmType::UInt32;
    value.value.u32 = v;
    return value;
}

// A delay snapped to the unit's display grid; unchanged when the unit
// cannot convert it.
DWORD snapped(int unit, DWORD microseconds, float factor)
{
    int steps = 0;
    int back = 0;
    if (KXWidgets::realToStepValue(unit, microseconds, factor, &steps) != S_OK
        || KXWidgets::realToStepIndex(unit, DWORD(steps), factor, &back) != S_OK)
        return microseconds;
    return DWORD(back);
}

} // namespace

KXEDelayNumberBox::KXEDelayNumberBox(QWidget* parent, const char* name) : KXENumberBox(parent, name) {}

KXEDelayNumberBox::~KXEDelayNumberBox() = default;

int KXEDelayNumberBox::fsType() const
{
    switch (m_fsCode) {
    case 0:
        return 44100;
    case 2:
        return 88200;
    case 3:
        return 96000;
    default:
        return 48000;
    }
}

const CustomRangeControl* KXEDelayNumberBox::subRange(int index) const
{
    if (!m_subRanges || index < 0 || index >= kSubParameterCount)
        return nullptr;
    return &(*m_subRanges)[size_t(index)];
}

int KXEDelayNumberBox::unit() const
{
    if (m_scaleType != Auto)
        return m_scaleType;
    KXPRM_VAL v{};
    if (!m_subRanges || !(*m_subRanges)[kUnitIndex].prmValue(&v) || v.type != KXPrmType::UInt16)
        return -1;
    return v.value.u16;
}

void KXEDelayNumberBox::setNamedAddressList(const QString& list)
{
    if (list == m_namedAddressList)
        return;
    m_namedAddressList = list;
    m_subAddresses = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (m_subAddresses.size() != kSubParameterCount)
        qCWarning(lcWidgets).noquote() << QStringLiteral(
            "ASSERT: \"m_namedAddressList.count() == nsDelayInfo::INDEX_MAX_SIZE\" in KXEDelayNumberBox");
    m_subRanges = std::make_unique<std::array<CustomRangeControl, kSubParameterCount>>();
}

void KXEDelayNumberBox::setNamedAddress(const QString& address)
{
    if (address == namedAddress())
        return;
    if (!namedAddress().isEmpty()) {
        const QStringList current = namedAddress().split(QLatin1Char('_'), Qt::SkipEmptyParts);
        const QStringList next = address.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        // A box copied to another channel: the sub-addresses take the
        // channel part that the new address adds.
        if (current.size() == 5 && next.size() == 6) {
            for (QString& sub : m_subAddresses)
                sub += next[5] + QLatin1Char('_');
            m_namedAddressList = m_subAddresses.join(QLatin1Char(','));
        }
    }
    KXENumberBox::setNamedAddress(address);
}

void KXEDelayNumberBox::setPrmInfoList(const QStringList& list)
{
    if (!m_subRanges || list.isEmpty())
        return;
    bool ok = false;
    const int index = list[0].toInt(&ok);
    if (!ok || index < 0 || index >= kSubParameterCount)
        return;
    const QString field = namedAddress().split(QLatin1Char('_'), Qt::SkipEmptyParts).value(0);
    CustomRangeControl& sub = (*m_subRanges)[size_t(index)];
    sub.setNamedAddress(QLatin1Char('_') + field + m_subAddresses.value(index));
    sub.setPrmInfo(list.mid(1, CustomRangeControl::kPrmInfoSize));
    if (index == kUnitIndex)
        m_initialised = true;
    setSubPrm();
    if (isVisible())
        update();
}

void KXEDelayNumberBox::setPrmInfo(const QStringList& info)
{
    KXENumberBox::setPrmInfo(info);
    m_rawMinimum = uintMinimum();
    m_rawMaximum = uintMaximum();
    setSubPrm();
    if (isVisible())
        update();
}

void KXEDelayNumberBox::setValueStr(const QStringList& info)
{
    if (info.isEmpty())
        return;
    if (info[0] == namedAddress()) {
        KXENumberBox::setValueStr(info);
        return;
    }
    if (!m_subRanges || info.size() < 2)
        return;
    // Sub-addresses are written without the component's field.
    const int cut = info[0].indexOf(QLatin1Char('_'), 1);
    const QString suffix = cut < 0 ? QString() : info[0].mid(cut);
    for (int i = 0; i < kSubParameterCount && i < m_subAddresses.size(); ++i) {
        CustomRangeControl& sub = (*m_subRanges)[size_t(i)];
        KXPRM_VAL current{};
        if (m_subAddresses[i] != suffix || !sub.prmValue(&current))
            continue;
        if (prmValToStr(current) != info[1]) {
            sub.setValueStr(info);
            setSubPrm();
            update();
        }
        return;
    }
}

void KXEDelayNumberBox::setFsType(int rate)
{
    switch (rate) {
    case 44100:
        m_fsCode = 0;
        break;
    case 88200:
        m_fsCode = 2;
        break;
    case 96000:
        m_fsCode = 3;
        break;
    default:
        m_fsCode = 1;
        break;
    }
    setSubPrm();
    update();
}

void KXEDelayNumberBox::setScaleType(ScaleType type)
{
    if (type == m_scaleType)
        return;
    m_scaleType = type;
    if (type != Auto)
        setSubPrm(type);
    update();
}

void KXEDelayNumberBox::setSubPrm(int unit)
{
    if (!m_subRanges)
        return;
    float factor = 0;
    if (unit == Sample)
        factor = float(fsType());
    else if (KXWidgets::delayUnitFactor(unit, &factor) != S_OK)
        return;
    m_unitFactor = factor;
    int delta = 0;
    if (KXWidgets::delayStepDelta(unit, factor, &delta) == S_OK && m_uintRange) {
        // One arrow or page step is one display step of the unit.
        m_uintRange->lineStep = DWORD(delta);
        m_uintRange->pageStep = DWORD(delta);
    }
    setMinPrmValue(uintValueOf(snapped(unit, m_rawMinimum, factor)));
    setMaxPrmValue(uintValueOf(snapped(unit, m_rawMaximum, factor)));
}

void KXEDelayNumberBox::setSubPrm()
{
    if (m_scaleType != Auto) {
        setSubPrm(m_scaleType);
    } else if (m_subRanges) {
        const int u = unit();
        if (u >= 0)
            setSubPrm(u);
    }
    // The true maximum stays reachable, on the grid or not.
    if (valueType() == int(KXPrmType::UInt32))
        setMaxPrmValue(uintValueOf(m_rawMaximum));
}

QString KXEDelayNumberBox::viewText() const
{
    if (valueType() != int(KXPrmType::UInt32) || !m_subRanges)
        return QString();
    int steps = 0;
    char text[kDelayTextSize] = {};
    if (KXWidgets::realToStepValue(unit(), uintValue(), m_unitFactor, &steps) != S_OK
        || KXWidgets::formatDelayValue(unit(), DWORD(steps), text, kDelayTextSize) != S_OK)
        return QString();
    return QString::fromLatin1(text);
}

void KXEDelayNumberBox::setValueFromText(const QString& text)
{
    const int u = unit();
    double resolution = 0;
    if (KXWidgets::delayUnitResolution(u, &resolution) != S_OK)
        return;
    static const QRegularExpression number(QStringLiteral("^(\\d*\\.?\\d*)"));
    const QString taken = number.match(text.trimmed()).captured(1);
    bool ok = false;
    DWORD steps = 0;
    if (taken.contains(QLatin1Char('.'))) {
        const double x = taken.toDouble(&ok);
        steps = DWORD(x * resolution + 0.5);
    } else {
        const uint n = taken.toUInt(&ok);
        steps = DWORD(n * resolution);
    }
    if (!ok)
        return;
    int microseconds = 0;
    if (KXWidgets::realToStepIndex(u, steps, m_unitFactor, &microseconds) != S_OK)
        return;
    notifyValueChanged(uintValueOf(DWORD(microseconds)));
}
