// The faders that forms place: KXEFader with its property exchange,
// KXEFsFader and KXEDelayFader.

#include "Fader.h"

#include "ChangedProperties.h"
#include "DelayUnits.h"
#include "PropertyDialogRegistry.h"

namespace {

// The property dialog of every fader, by its class name.
constexpr char kFaderDialog[] = "KXEFaderPropertyDlg";
// formatDelayValue's text.
constexpr int kDelayTextSize = 100;

// Openings of this kind need neither table nor logarithm: either flag alone is enough to make the
// answer false. openProperty uses it to decide whether the notch count is offered for editing.
bool hasOrdinaryScale(const CustomRangeControl& range)
{
    return !(range.prmFlags() & (KXPrmFlag::GainTable | KXPrmFlag::LogFrequency));
}

} // namespace

KXEFader::KXEFader(QWidget* parent, const char* name) : KXEBaseSlider(parent, name) {}

KXEFader::~KXEFader() = default;

// Stored only; no layout or repaint follows.
void KXEFader::setLowerSignIndex(int index)
{
    m_lowerSignIndex = index;
}

void KXEFader::setKnobType(int type)
{
    m_knobType = type;
}

// openProperty sets this after asking for another parameter to be assigned.
void KXEFader::setChangeNamedAddress(bool changed)
{
    m_changeNamedAddress = changed;
}

// Works in three steps: fill a map with the current values, let the dialog edit it, then apply the
// changed entries through the setters. An entry left out of the map here has to be skipped below
// under the same condition, which is why ordinary and rebindable are computed once, before the
// dialog runs.
void KXEFader::openProperty()
{
    const bool ordinary = hasOrdinaryScale(*this);
    // Only a plain fader may be bound to another parameter; names that
    // begin with "_" are the host's own.
    const bool rebindable = metaObject() == &KXEFader::staticMetaObject && !infoText8().startsWith(QLatin1Char('_'));
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("direction"), {direction(), false});
    map.insert(QStringLiteral("fillBackground"), {isFillBackground(), false});
    map.insert(QStringLiteral("baseColor"), {baseColor(), false});
    if (ordinary)
        map.insert(QStringLiteral("notchNumber"), {notchNumber(), false});
    map.insert(QStringLiteral("notchColor"), {notchColor(), false});
    map.insert(QStringLiteral("thumbSize"), {knobSize(), false});
    map.insert(QStringLiteral("thumbColor"), {knobColor(), false});
    map.insert(QStringLiteral("showScale"), {isShownScale(), false});
    map.insert(QStringLiteral("scaleStringColor"), {scaleStringColor(), false});
    if (rebindable) {
        map.insert(QStringLiteral("namedAddress"), {namedAddress(), false});
        map.insert(QStringLiteral("prmName"), {infoText8(), false});
    }
    // Leaving here comes before updates are switched off, so a dialog that did not run or was not
    // accepted leaves the widget as it was.
    if (!PropertyDialogRegistry::execMapDialog(kFaderDialog, this, &map, [this] { emit prepareProperty(); }))
        return;

    ChangedProperties changed(map);
    // Holds back repainting while the setters run one after another. Any return added before the
    // matching call below would leave the fader frozen on screen.
    setUpdatesEnabled(false);
    if (const PropertyValue* e = changed.take("direction"))
        setDirection(e->value.toInt());
    // Width and height are applied together and reported under the single name "size".
    if (applySizeEntries(this, map))
        changed.add(QStringLiteral("size"));
    if (const PropertyValue* e = changed.take("fillBackground"))
        setFillBackground(e->value.toBool());
    if (const PropertyValue* e = changed.take("baseColor"))
        setBaseColor(e->value.value<QColor>());
    if (ordinary) {
        if (const PropertyValue* e = changed.take("notchNumber"))
            setNotchNumber(e->value.toInt());
    }
    if (const PropertyValue* e = changed.take("notchColor"))
        setNotchColor(e->value.value<QColor>());
    if (const PropertyValue* e = changed.take("thumbSize"))
        setKnobSize(e->value.toSize());
    if (const PropertyValue* e = changed.take("thumbColor"))
        setKnobColor(e->value.value<QColor>());
    if (const PropertyValue* e = changed.take("showScale"))
        setShownScale(e->value.toBool());
    if (const PropertyValue* e = changed.take("scaleStringColor"))
        setScaleStringColor(e->value.value<QColor>());
    if (rebindable) {
        if (const PropertyValue* e = changed.take("namedAddress")) {
            // The fader does not store the new address itself; it splits the choice into component
            // and parameter and asks for the assignment by signal.
            const auto [component, parameter] = splitChosenParameter(e->value.toString());
            emit assignParameter(component, parameter);
            setChangeNamedAddress(true);
            changed.add(QStringLiteral("changeNamedAddress"));
        }
    }
    setUpdatesEnabled(true);
    // Outside edit mode the setters have only stored their values, so this one posted layout is
    // what makes them visible. Clearing the key makes it print the scale anew.
    if (!changed.names().isEmpty()) {
        emitPropertiesChanged(changed.names());
        clearScaleCacheKey();
        postLayoutRequest();
    }
}

// ---- sampling-rate fader -------------------------------------------------------------------------------

KXEFsFader::KXEFsFader(QWidget* parent, const char* name) : KXEFader(parent, name) {}

KXEFsFader::~KXEFsFader() = default;

void KXEFsFader::setFs(int fs)
{
    // An unchanged rate keeps the cached scale, so a host may repeat it at no cost.
    if (fs == m_fs)
        return;
    m_fs = fs;
    clearScaleCacheKey();
    postLayoutRequest();
}

void KXEFsFader::setSignIndexOffset(int offset)
{
    m_signIndexOffset = offset;
}

int KXEFsFader::scaleMinWidth() const
{
    return kMinScaleWidth;
}

// ---- delay fader ---------------------------------------------------------------------------------------

KXEDelayFader::KXEDelayFader(QWidget* parent, const char* name) : KXEFsFader(parent, name) {}

KXEDelayFader::~KXEDelayFader() = default;

int KXEDelayFader::scaleMinWidth() const
{
    // This is the class's own constant, 30, which hides the 25 inherited from KXEFsFader.
    return kMinScaleWidth;
}

// Does not touch the scale: makeNotchMap takes its unit from the sub-parameter instead.
void KXEDelayFader::setDelayType(int type)
{
    m_delayType = type;
}

void KXEDelayFader::setNamedAddressListStr(const QString& list)
{
    if (!list.isEmpty())
        m_sub.setAddressList(list, "KXEDelayFader");
}

void KXEDelayFader::setPrmInfoList(const QStringList& list)
{
    // A negative result keeps the cached scale; any other index may change the labels.
    if (m_sub.applyDescriptor(list, namedAddress()) < 0)
        return;
    clearScaleCacheKey();
    postLayoutRequest();
}

void KXEDelayFader::setValueStr(const QStringList& info)
{
    if (info.isEmpty())
        return;
    // info[0] is the address the value belongs to. The fader's own value moves the knob and leaves
    // the scale alone.
    if (info[0] == namedAddress()) {
        KXEFsFader::setValueStr(info);
        return;
    }
    if (m_sub.applyValueStr(info)) {
        clearScaleCacheKey();
        postLayoutRequest();
    }
}

QString KXEDelayFader::checkFloatString(const QString& text)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? QString::number(number, 'g', 6) : text;
}

tagNotchInfo KXEDelayFader::delayNotch(DWORD delay, int unit, float factor) const
{
    tagNotchInfo notch;
    int steps = 0;
    char text[kDelayTextSize] = {};
    // Formatting needs the step count, so it runs only after the first conversion succeeded. If
    // either fails, the notch keeps its defaults and is still placed, without a label.
    if (KXWidgets::realToStepValue(unit, delay, factor, &steps) != S_OK
        || KXWidgets::formatDelayValue(unit, DWORD(steps), text, kDelayTextSize) != S_OK)
        return notch;
    notch.text = checkFloatString(QString::fromLatin1(text));
    // The value holds steps of the unit, not the microseconds passed in.
    notch.value.type = KXPrmType::UInt32;
    notch.value.value.u32 = DWORD(steps);
    return notch;
}

void KXEDelayFader::makeNotchMap(NotchMap& map)
{
    // Without a unit the function leaves before clearing, so the caller's map stays untouched.
    const CustomRangeControl* unitRange = m_sub.range(DelaySubParameters::kUnitIndex);
    if (!unitRange)
        return;
    map.clear();
    const Travel t = travel();
    const int unit = unitRange->value();
    float factor = 0;
    KXWidgets::delayUnitFactor(unit, &factor);
    // Until the host gives the rate, samples count at the framework's rate
    // rather than collapsing every label to 0.
    if (unit == 1 && fs() > 0)
        factor = float(fs());
    const bool vertical = isVertical();
    const DWORD minimum = uintMinimum();
    const DWORD maximum = uintMaximum();
    // y grows downwards, so a vertical fader has its minimum at the large key. With L = 200 and k
    // = 40, half is 20 and span 160: the minimum lies at 180 and the maximum at 20.
    map.insert(vertical ? t.length - t.half : t.half, delayNotch(minimum, unit, factor));
    for (int k = 1; k <= notchNumber(); ++k) {
        // Each offset is computed from the start, so rounding does not add up. With span 160 and
        // three notches the offsets are 40, 80 and 120, giving vertical keys 140, 100 and 60; a
        // range of 0 to 1000 puts 250, 500 and 750 there. With no notches only the two ends
        // remain.
        const int offset = int(qint64(t.span) * k / (notchNumber() + 1));
        // 64 bits: a long delay range times the notch count passes 32.
        const DWORD delay = DWORD(minimum + quint64(maximum - minimum) * quint64(k) / quint64(notchNumber() + 1));
        map.insert(vertical ? t.length - t.half - offset : t.half + offset, delayNotch(delay, unit, factor));
    }
    // Inserted last, so on a travel too short to keep the keys apart the maximum replaces the
    // notch already there.
    map.insert(vertical ? t.half : t.length - t.half, delayNotch(maximum, unit, factor));
}
