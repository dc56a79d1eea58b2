// The dials that forms place: KXEDial with its property exchange and
// conversion, KXEFsDial and KXESignDial.

#include "Dial.h"

#include "BitmapText.h"
#include "ChangedProperties.h"
#include "PropertyDialogRegistry.h"
#include "WidgetConversion.h"

#include <QCoreApplication>
#include <QPainter>

namespace {

// The property dialog of every dial, by its class name.
constexpr char kKnobDialog[] = "KXEDialProperty";

// index is the rate's place among the sign pictures: setFsType adds it to the sign offset, and
// fsType uses it to find the rate again.
struct Rate {
    int samplesPerSecond;
    int index;
};
constexpr Rate kRates[] = {{44100, 0}, {48000, 1}, {88200, 2}, {96000, 3}};
// Must stay one of the rates in kRates, because rateIndexOf calls itself with this value when a
// rate is unknown and would otherwise never return.
constexpr int kDefaultRate = 48000;

} // namespace

KXEDial::KXEDial(QWidget* parent, const char* name) : KXEBaseDial(parent, name) {}

KXEDial::~KXEDial() = default;

QStringList KXEDial::convertWidgetList() const
{
    return widgetConversionTargets(this);
}

void KXEDial::setSrcWidget(const QWidget* source)
{
    copyConvertedWidget(source, this);
}

void KXEDial::widgetCategory(const QWidget* widget, int, bool* same)
{
    // The class names must be equal, so a widget of a derived dial class does not count as the
    // same. A null widget gives false, and a null result pointer is left alone.
    if (same)
        *same = widget && qstrcmp(widget->metaObject()->className(), metaObject()->className()) == 0;
}

// Hands the current values to the dialog in a map, then applies only the entries marked as
// changed. The names of the applied properties are collected on the way and reported in one signal
// at the end.
void KXEDial::openProperty()
{
    // Only the plain and the sign dial may be bound to another parameter;
    // names that begin with "_" are the host's own.
    const bool rebindable =
        (metaObject() == &KXEDial::staticMetaObject || metaObject() == &KXESignDial::staticMetaObject)
        && !infoText8().startsWith(QLatin1Char('_'));
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("knobColor"), {knobColor(), false});
    map.insert(QStringLiteral("fillBackground"), {fillBackground(), false});
    map.insert(QStringLiteral("fillColor"), {fillColor(), false});
    map.insert(QStringLiteral("showScale"), {showScale(), false});
    if (rebindable) {
        map.insert(QStringLiteral("namedAddress"), {namedAddress(), false});
        map.insert(QStringLiteral("prmName"), {infoText8(), false});
    }
    if (!PropertyDialogRegistry::execMapDialog(kKnobDialog, this, &map, [this] { emit prepareProperty(); }))
        return;

    ChangedProperties changed(map);
    // Painting is held back while the setters run, so that several changes end in one repaint.
    setUpdatesEnabled(false);
    // Width and height are applied together and reported under the single name "size".
    if (applySizeEntries(this, map))
        changed.add(QStringLiteral("size"));
    if (const PropertyValue* e = changed.take("knobColor"))
        setKnobColor(e->value.value<QColor>());
    if (const PropertyValue* e = changed.take("fillBackground"))
        setFillBackground(e->value.toBool());
    if (const PropertyValue* e = changed.take("fillColor"))
        setFillColor(e->value.value<QColor>());
    if (const PropertyValue* e = changed.take("showScale"))
        setShowScale(e->value.toBool());
    // For a dial that cannot be rebound the map has no such entry, so it is not asked for.
    if (const PropertyValue* e = rebindable ? changed.take("namedAddress") : nullptr) {
        const auto [component, parameter] = splitChosenParameter(e->value.toString());
        // The host binds the dial to the parameter within this emit.
        emit assignParameter(component, parameter);
        setChangeNamedAddress(true);
        changed.add(QStringLiteral("changeNamedAddress"));
        // The knob set follows the new parameter's range; a dial left on its
        // parameter keeps the set its form gave it.
        const int type = isSymmetricRange(queryValueText(minPrmValue()), queryValueText(maxPrmValue())) ? 1 : 0;
        // The knob type is reported only if the new range really needs the other set: 1 for a
        // symmetric range, 0 for any other.
        if (type != knobType()) {
            setKnobType(type);
            changed.add(QStringLiteral("knobType"));
        }
    }
    // Must come before update(), which does nothing while updates are disabled.
    setUpdatesEnabled(true);
    if (!changed.names().isEmpty()) {
        update();
        emitPropertiesChanged(changed.names());
    }
}

// ---- sampling-rate dial --------------------------------------------------------------------------------

KXEFsDial::KXEFsDial(QWidget* parent, const char* name) : KXEDial(parent, name)
{
    // The class is named in the call because a virtual call made in a constructor does not reach
    // an override in a derived class. The dial starts at 48000, which has index 1.
    KXEFsDial::setFsType(kDefaultRate);
}

KXEFsDial::~KXEFsDial() = default;

// For example 96000 gives 3, while 32000 is not in the table and gives 1, the index of the default
// rate.
int KXEFsDial::rateIndexOf(int rate)
{
    for (const Rate& r : kRates) {
        if (r.samplesPerSecond == rate)
            return r.index;
    }
    return rateIndexOf(kDefaultRate);
}

// The reverse of rateIndexOf. A rate that setFsType did not know therefore reads back as 48000,
// not as the number that was passed in.
int KXEFsDial::fsType() const
{
    for (const Rate& r : kRates) {
        if (r.index == m_rateIndex)
            return r.samplesPerSecond;
    }
    return kDefaultRate;
}

void KXEFsDial::setFsType(int rate)
{
    m_rateIndex = rateIndexOf(rate);
    // With an offset of 4 and 88200 (index 2) the lower sign index becomes 6.
    setLowerSignIndex(m_signIndexOffset + m_rateIndex);
}

// Only stores the offset; the lower sign index takes it in at the next setFsType.
void KXEFsDial::setSignIndexOffset(int offset)
{
    m_signIndexOffset = offset;
}

QString KXEFsDial::signMinImageName() const
{
    return QStringLiteral("FsDialSignMin.png");
}

QString KXEFsDial::signMaxImageName() const
{
    return QStringLiteral("FsDialSignMax.png");
}

// ---- sign dial -----------------------------------------------------------------------------------------

KXESignDial::KXESignDial(QWidget* parent, const char* name) : KXEDial(parent, name)
{
    // Always a strip under the knob while showScale holds.
    setUpdatesEnabled(false);
    setLowerSignIndex(0);
    setUpdatesEnabled(true);
}

KXESignDial::~KXESignDial() = default;

void KXESignDial::setPrmInfo(const QStringList& info)
{
    KXEDial::setPrmInfo(info);
    // The host formats the new range's ends only once the descriptor is in.
    QCoreApplication::postEvent(this, new QEvent(kKnobSelect));
}

// Takes the event posted by setPrmInfo and picks the knob set for the new range. Other events go
// on to the base class.
void KXESignDial::customEvent(QEvent* e)
{
    if (e->type() != kKnobSelect) {
        KXEDial::customEvent(e);
        return;
    }
    // While the range has no texts yet, the knob and the picture stay as they are.
    if (knobImageSelect()) {
        updateKnobPosition();
        update();
    }
}

// Returns false, with the knob type unchanged, if either end of the range has no text. Otherwise a
// symmetric range selects type 1 and any other type 0.
bool KXESignDial::knobImageSelect()
{
    const QString minimum = queryValueText(minPrmValue());
    const QString maximum = queryValueText(maxPrmValue());
    if (minimum.isEmpty() || maximum.isEmpty())
        return false;
    setKnobType(isSymmetricRange(minimum, maximum) ? 1 : 0);
    return true;
}

// Builds the strip with the texts of both range ends, as wide as the dial. If they give no
// picture, a row of dashes takes their place.
QPixmap KXESignDial::getSignImage()
{
    const QString minimum = queryValueText(minPrmValue());
    const QString maximum = queryValueText(maxPrmValue());
    ImageSource label;
    label.width = width();
    // The left label belongs to the knob's left stop.
    if (prmFlags() & KXPrmFlag::Reversed)
        label.setImage(maximum, minimum);
    else
        label.setImage(minimum, maximum);
    QPixmap pixmap = label.pixmap();
    if (pixmap.isNull()) {
        label.setImage(QStringLiteral("------"));
        pixmap = label.pixmap();
    }
    return pixmap;
}

void KXESignDial::drawLowerSign(QPainter* p)
{
    // The strip is left out while the scale is switched off or the value is hidden.
    if (!p || !showScale() || isValueHidden())
        return;
    const QPixmap strip = getSignImage();
    if (!strip.isNull())
        p->drawPixmap(0, height() - kSignHeight, strip);
}
