/*
 * Turns values fed in from outside into the texts of a family of labels. A setter typically stores
 * or checks its input, formats it and passes the result to showText; many return at once while
 * useText() is set, so fed values do not replace the text then. The amplifier and scene labels
 * also compare the device and amplifier IDs in the message with their own and ignore what is meant
 * for others. The two library labels take their text directly through setText.
 */
#include "BoundTexts.h"

#include "GuidPath.h"

#include <QtMath>

#include <cmath>

namespace {

QString fedText(const KXEVariableText* label, const QString& text)
{
    return label->preposition() + text + label->postposition();
}

// Braces and case do not matter; false for a text that is no GUID.
bool readGuid(const QString& text, GUID* guid)
{
    QString braced = text.trimmed();
    if (!braced.startsWith(QLatin1Char('{')))
        braced = QLatin1Char('{') + braced + QLatin1Char('}');
    return stringToGuid(braced, *guid);
}

} // namespace

QFont nameLabelFont()
{
    // Built at the first call, not during static initialisation, because a QFont needs the
    // application object to exist.
    static const QFont face(QStringLiteral("Sorvek PJN11Latin"), 11);
    return face;
}

// ---- KXELibraryFileName -------------------------------------------------------------------------------

KXELibraryFileName::KXELibraryFileName(QWidget* parent, const char* name) : KXEVariableText(parent, name)
{
    setFont(nameLabelFont());
    setAlignment(Qt::AlignCenter);
}

QString KXELibraryFileName::cut() const
{
    // A limit of 0 or less means no cut; with a limit of 5, "Library01" becomes "Libra".
    return m_stringLimit > 0 ? m_fullText.left(m_stringLimit) : m_fullText;
}

void KXELibraryFileName::setText(const QString& text)
{
    // The whole text is kept, so that setStringLimit can cut it anew and a larger limit brings the
    // lost end back.
    m_fullText = text;
    KXEVariableText::setText(cut());
}

void KXELibraryFileName::setStringLimit(int limit)
{
    if (limit == m_stringLimit)
        return;
    m_stringLimit = limit;
    // Calls the base version on purpose: this class's setText would store the cut text as the full
    // one.
    KXEVariableText::setText(cut());
    update();
}

// ---- KXELibraryName -----------------------------------------------------------------------------------

KXELibraryName::KXELibraryName(QWidget* parent, const char* name) : KXEVariableText(parent, name)
{
    setFont(nameLabelFont());
    setAlignment(Qt::AlignCenter);
}

// ---- KXEMeterValueText --------------------------------------------------------------------------------

KXEMeterValueText::KXEMeterValueText(QWidget* parent, const char* name) : KXEVariableText(parent, name) {}

QString KXEMeterValueText::formatVolts(double x)
{
    // The size is formatted and the minus put in front, so that negative values round like
    // positive ones.
    if (x < 0)
        return QLatin1Char('-') + formatVolts(-x);
    // Adding half of the last shown digit and truncating rounds to that digit. The result is a
    // whole number of such digits, which the branches split up again: 0.00234 gives 234 and so
    // "2.34m".
    auto scaled = [x](double half, double factor) { return qint64(std::trunc((x + half) * factor)); };
    if (x < 0.01) {
        const qint64 n = scaled(0.000005, 100000);
        return QStringLiteral("%1.%2%3m").arg(n / 100).arg(n % 100 / 10).arg(n % 10);
    }
    if (x < 0.1) {
        const qint64 n = scaled(0.00005, 10000);
        return QStringLiteral("%1.%2m").arg(n / 10).arg(n % 10);
    }
    if (x < 1) {
        return QStringLiteral("%1m").arg(scaled(0.0005, 1000));
    }
    // The branch is chosen before rounding, so 9.996 is still handled here: (9.996 + 0.005) * 100
    // truncates to 1000 and shows "10.00".
    if (x < 10) {
        const qint64 n = scaled(0.005, 100);
        return QStringLiteral("%1.%2%3").arg(n / 100).arg(n % 100 / 10).arg(n % 10);
    }
    if (x >= 100)
        return QString::number(scaled(0.5, 1));
    const qint64 n = scaled(0.05, 10);
    return QStringLiteral("%1.%2").arg(n / 10).arg(n % 10);
}

QString KXEMeterValueText::reading(const QString& fallback) const
{
    if (m_unitType != 0)
        return (m_levelText.isEmpty() ? fallback : m_levelText) + QStringLiteral("dBu");
    // m_level counts tenths of a decibel relative to 0.775 V. Level 0 gives "775mV"; level 200 is
    // 20 dB, a factor of 10, and gives "7.75V".
    const float volts = 0.775f * std::pow(10.0f, float(m_level) / 10.0f / 20.0f);
    return formatVolts(double(volts)) + QLatin1Char('V');
}

void KXEMeterValueText::setMeterType(const QString& type)
{
    m_meterType = type;
}

void KXEMeterValueText::setValueStr(const QStringList& list)
{
    if (useText())
        return;
    // value() yields an empty string for a missing entry, so a short list gives level 0 and no
    // level text.
    m_level = list.value(1).toInt();
    m_levelText = list.value(2);
    const QString text = reading(list.value(1));
    if (!text.isEmpty())
        showText(fedText(this, text));
}

void KXEMeterValueText::setPrmInfo(const QStringList& list)
{
    if (useText() || list.isEmpty())
        return;
    m_level = list.value(5).toInt();
    m_levelText = list.value(6);
    const QString text = fedText(this, reading(list.value(5)));
    // Here the level and its text are entries 5 and 6, not 1 and 2 as in setValueStr. A text
    // already on show is not set again.
    if (text != QLabel::text())
        showText(text);
    applyRoleFlags(list);
}

void KXEMeterValueText::setUnitType(int type)
{
    if (type == m_unitType)
        return;
    m_unitType = type;
    // The fallback restores the decimal point, level 125 giving "12.5"; reading uses it only for
    // decibels without a level text.
    const QString text = reading(QString::number(m_level / 10.0, 'g', 6));
    if (text != QLabel::text())
        showText(text);
}

// ---- KXEFsText ----------------------------------------------------------------------------------------

namespace {

struct FsRate {
    int rate;
    const char* text;
};
constexpr FsRate kFsRates[] = {
    {44100, "FS=44.1kHz"}, {48000, "FS=48.0kHz"}, {88200, "FS=88.2kHz"}, {96000, "FS=96.0kHz"}};
constexpr int kFsDefault = 1;

} // namespace

KXEFsText::KXEFsText(QWidget* parent, const char* name) : KXEParameterText(parent, name)
{
    setUseText(false);
    // The host fills in the device's numbers.
    setNamedAddress(QStringLiteral("_0_0_0_0_0_"));
}

int KXEFsText::fs() const
{
    // A negative code means that no rate is set; the default entry, 48000, is reported then.
    return kFsRates[m_fsCode < 0 ? kFsDefault : m_fsCode].rate;
}

void KXEFsText::setFsType(int rate)
{
    if (useText())
        return;
    // A rate missing from the table keeps this default, so 32000 shows "FS=48.0kHz".
    m_fsCode = kFsDefault;
    for (int code = 0; code < int(std::size(kFsRates)); ++code)
        if (kFsRates[code].rate == rate)
            m_fsCode = code;
    showText(QLatin1String(kFsRates[m_fsCode].text));
}

// ---- KXEUnitText --------------------------------------------------------------------------------------

namespace {

const char* const kUnitTexts[] = {"V", "dBu", "dBFS"};

} // namespace

KXEUnitText::KXEUnitText(QWidget* parent, const char* name)
    : KXEParameterText(QLatin1String(kUnitTexts[0]), parent, name)
{
    setFillBackground(true);
    setFillColor(QColor(4, 4, 4));
}

void KXEUnitText::setUnitType(int type)
{
    // The type is an index into kUnitTexts, so values outside the table are dropped before it is
    // used.
    if (type == m_unitType || type < 0 || type >= int(std::size(kUnitTexts)))
        return;
    m_unitType = type;
    showText(QLatin1String(kUnitTexts[type]));
}

// ---- KXEAmpName ---------------------------------------------------------------------------------------

KXEAmpName::KXEAmpName(QWidget* parent, const char* name) : KXEParameterText(parent, name)
{
    setUseText(false);
    setFont(nameLabelFont());
}

void KXEAmpName::setAmpName(const QString& text)
{
    if (useText())
        return;
    const QChar slash(QLatin1Char('/'));
    // The text has the form device/amplifier/name, and both IDs must equal this label's own.
    if (text.count(slash) < 2 || text.section(slash, 0, 0) != m_devID || text.section(slash, 1, 1) != m_ampID)
        return;
    // Takes everything from the third part on, so a name may itself contain slashes:
    // "3/1/Left/Right" shows "Left/Right".
    showText(text.section(slash, 2));
}

// ---- KXEGroupName -------------------------------------------------------------------------------------

KXEGroupName::KXEGroupName(QWidget* parent, const char* name) : KXEParameterText(parent, name)
{
    setUseText(false);
    setFont(nameLabelFont());
}

void KXEGroupName::setGroupName(const QStringList& names)
{
    if (useText())
        return;
    m_groupName = names;
    showLevel();
}

void KXEGroupName::setGroupLevel(int level)
{
    if (level == m_groupLevel)
        return;
    m_groupLevel = level;
    showLevel();
}

void KXEGroupName::showLevel()
{
    // Names and level may arrive in either order; while the level has no matching name, the label
    // keeps its present text.
    if (m_groupLevel >= 0 && m_groupLevel < m_groupName.size())
        showText(m_groupName.at(m_groupLevel));
}

// ---- KXESceneName -------------------------------------------------------------------------------------

KXESceneName::KXESceneName(QWidget* parent, const char* name) : KXEParameterText(parent, name)
{
    setUseText(false);
    setFont(nameLabelFont());
}

void KXESceneName::changeCurrentScene(const SCENE_RECALL_INFO& info)
{
    if (useText() || info.kind != 1)
        return;
    GUID device{};
    GUID amp{};
    // Compared as GUIDs, not as strings, because the label's IDs may differ in case or lack
    // braces.
    if (!readGuid(m_devID, &device) || !readGuid(m_ampID, &amp) || !IsEqualGUID(device, info.device)
        || !IsEqualGUID(amp, info.amp))
        return;
    // Padded to two digits: 7 becomes "07", while 123 stays "123".
    const QString number = QStringLiteral("%1").arg(info.number, 2, 10, QLatin1Char('0'));
    QString text;
    switch (m_type) {
    case 0:
        // Both values go into one arg call, so a "%1" inside the scene name is not taken for a
        // placeholder.
        text = m_format.arg(number, info.name);
        break;
    case 1:
    case 2:
        text = m_format.arg(m_type == 1 ? number : info.name);
        break;
    // Other types leave the text empty, and that empty text is what showText receives.
    default:
        break;
    }
    showText(text);
}
