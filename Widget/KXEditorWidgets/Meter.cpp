/*
 * Shows a level meter with peak, threshold markers and scale, fed by the range controls of a
 * multi-address control. The index of an address gives its role, and a value change runs the
 * update of that role, which turns the value into a pixel level, stores it in the painter and
 * repaints the part concerned. Changes of range or scale post a setup event instead, which lays
 * out and updates everything from the event loop. Until the first setup no meter is drawn and no
 * mask is built. Without a filled background the widget is cut to what it paints.
 */
#include "Meter.h"

#include "PropertyDialogRegistry.h"
#include "WidgetsLog.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

#include <algorithm>

namespace {

const QLatin1String kMeterDeadWidgetPrefix("qt_dead_widget_");
const QLatin1String kGroupPrefix("KXEGroup");

} // namespace

KXEMeter::KXEMeter(QWidget* parent, const char* name)
    : KXERangeControlWidget(parent, name), m_painter(std::make_unique<MeterPainter>())
{
    // Every pixel is painted from the off-screen buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A meter cut to its painted parts has its selection frame drawn by the
    // window's overlay, and hears of its resizes once set up.
    m_overlayFrame = true;
}

KXEMeter::~KXEMeter() = default;

void KXEMeter::setPainter(std::unique_ptr<MeterPainter> painter)
{
    m_painter = std::move(painter);
}

// Does nothing until the meter's own control is valid. Clearing the key drops the cached scale
// before the posted setup.
void KXEMeter::rebuildScale()
{
    const CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (rc && rc->isValid()) {
        m_painter->scaleCacheKey.clear();
        postSetup();
    }
}

// The new painter brings its own settings, so the scale number is written after the exchange.
void KXEMeter::setKind(std::unique_ptr<MeterPainter> painter, int scaleNumber)
{
    setPainter(std::move(painter));
    meterPainter().scaleNumber = scaleNumber;
}

void KXEMeter::setMultiControl(std::unique_ptr<KXEMultiAddressControl> control)
{
    m_pMultiControl = std::move(control);
}

CustomRangeControl* KXEMeter::addressControl(int index) const
{
    return m_pMultiControl ? m_pMultiControl->rangeControlAt(index) : nullptr;
}

// Gives -1 for an unknown address and also while there is no multi-address control.
int KXEMeter::addressIndex(const QString& address) const
{
    return m_pMultiControl ? static_cast<int>(m_pMultiControl->addressList().indexOf(address)) : -1;
}

// A role table, when set, replaces the default order entirely; an index outside it has no role.
// The default order is meter, first threshold, threshold switch.
MeterRole KXEMeter::roleOfIndex(int index) const
{
    if (m_roles)
        return index >= 0 && index < m_roleCount ? m_roles[index] : MeterRole::None;
    switch (index) {
    case 0:
        return MeterRole::Meter;
    case 1:
        return MeterRole::Threshold1;
    case 2:
        return MeterRole::ThresholdSwitch;
    default:
        return MeterRole::None;
    }
}

// Finds the first address with the role. The result is null when no address has it, which is
// normal for meters without a peak or a second threshold, so callers have to test it.
CustomRangeControl* KXEMeter::getRangeControl(MeterRole role) const
{
    if (!m_pMultiControl || role == MeterRole::None)
        return nullptr;
    const int count = static_cast<int>(m_pMultiControl->addressList().size());
    for (int i = 0; i < count; ++i)
        if (roleOfIndex(i) == role)
            return addressControl(i);
    return nullptr;
}

MeterRole KXEMeter::addrToType(const QString& address) const
{
    const int index = addressIndex(address);
    return index < 0 ? MeterRole::None : roleOfIndex(index);
}

// ---- host slots ---------------------------------------------------------------------

void KXEMeter::setPropertyStatus(bool open)
{
    if (open)
        openProperty();
}

void KXEMeter::setNamedAddress(const QString& address)
{
    KXERangeControlWidget::setNamedAddress(address);
    if (m_pMultiControl)
        m_pMultiControl->setNamedAddress(address);
}

void KXEMeter::setPrmInfoList(const QStringList& list)
{
    if (m_pMultiControl)
        m_pMultiControl->setPrmInfoList(list);
}

void KXEMeter::setValueStr(const QStringList& list)
{
    m_valueStringList = list;
    if (m_pMultiControl)
        m_pMultiControl->setValueStr(list);
}

// Brackets a batch of changes: step 0 stops painting, step 1 settles the enabled and shown state
// first and then paints once. Other steps are ignored.
void KXEMeter::updateParam(int step)
{
    if (step == 0) {
        setUpdatesEnabled(false);
    } else if (step == 1) {
        checkFlags();
        setUpdatesEnabled(true);
        update();
    }
}

void KXEMeter::setScaleNumber(int number)
{
    if (number == m_painter->scaleNumber)
        return;
    m_painter->scaleNumber = number;
    // Without the select frame the number is only stored and takes effect at the next setup. The
    // four setters that follow work the same way.
    if (isShownSelectFrame())
        postSetup();
}

void KXEMeter::setShownScale(bool shown)
{
    if (shown == m_painter->showScale)
        return;
    m_painter->showScale = shown;
    if (isShownSelectFrame())
        postSetup();
}

void KXEMeter::setShownThreshold(bool shown)
{
    if (shown == m_painter->showThreshold)
        return;
    m_painter->setShowThreshold(shown);
    if (isShownSelectFrame())
        postSetup();
}

void KXEMeter::setScaleType(int type)
{
    if (type == m_painter->scaleType)
        return;
    m_painter->scaleType = type;
    if (isShownSelectFrame())
        postSetup();
}

void KXEMeter::setScalePos(int position)
{
    if (position == m_painter->scalePos)
        return;
    m_painter->scalePos = position;
    if (isShownSelectFrame())
        postSetup();
}

void KXEMeter::setFillBackground(bool fill)
{
    m_painter->fillBackground = fill;
    // Filling removes the mask, not filling cuts the widget to its painted pixels, so the shape
    // has to change along with the flag.
    updateMask();
    update();
}

void KXEMeter::setFillColor(const QColor& colour)
{
    if (colour == m_painter->fillColor)
        return;
    m_painter->fillColor = colour;
    // The shape is cut by the fill colour.
    updateMask();
    update();
}

void KXEMeter::setMeterType(const QString& type)
{
    m_meterType = type;
}

// Answers whether the given widget is of the same category as this one. A group meter, told by its
// class name, accepts only group meters; any other meter accepts every KXEMeter, group meters
// included. A null widget gives false.
void KXEMeter::widgetCategory(const QWidget* widget, int, bool* result)
{
    if (!result)
        return;
    const auto* other = qobject_cast<const KXEMeter*>(widget);
    if (!widget) {
        *result = false;
    } else if (QLatin1String(metaObject()->className()).startsWith(kGroupPrefix)) {
        *result = other && QLatin1String(other->metaObject()->className()).startsWith(kGroupPrefix);
    } else {
        *result = other != nullptr;
    }
}

// kNoMeterValue stands for the bottom of the range. The bar is updated only if the value held by
// the control has really changed.
void KXEMeter::setMeterValue(int value)
{
    CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (!rc)
        return;
    const int old = rc->value();
    rc->directSetValue(value == kNoMeterValue ? rc->minValue() : value);
    if (rc->value() != old)
        updateMeter();
}

// kNoMeterValue drops the peak to the bottom of the meter's range; without a meter control the old
// peak stays.
void KXEMeter::setPeakValue(int value)
{
    if (value == m_peakValue)
        return;
    if (value != kNoMeterValue)
        m_peakValue = value;
    else if (const CustomRangeControl* rc = getRangeControl(MeterRole::Meter))
        m_peakValue = rc->minValue();
    updatePeak();
}

void KXEMeter::setPeakHold(bool hold)
{
    if (hold == m_peakHold)
        return;
    m_peakHold = hold;
    updatePeak();
}

void KXEMeter::setMeterEnabled(bool enabled)
{
    m_painter->enabled = enabled;
    // The enabled state can change which pixels are painted, and the mask is cut from those.
    if (!m_painter->fillBackground)
        updateMask();
    update();
}

// ---- range-control callbacks ---------------------------------------------------------

void KXEMeter::currentValueChanged(const QString& address)
{
    if (address.isEmpty()) {
        qCWarning(lcWidgets).noquote()
            << QStringLiteral("%1: a value change without an address\n").arg(QLatin1String(metaObject()->className()));
        return;
    }
    // An address without a role is ignored silently; only an empty one is logged.
    switch (addrToType(address)) {
    case MeterRole::Meter:
        updateMeter();
        break;
    case MeterRole::Peak:
        updatePeak();
        break;
    case MeterRole::Threshold1:
        updateThre1();
        break;
    case MeterRole::Threshold2:
        updateThre2();
        break;
    case MeterRole::ThresholdSwitch:
        updateThresholdShown();
        break;
    case MeterRole::ScaleReference:
        resetScale();
        break;
    case MeterRole::None:
        break;
    }
}

// Levels, markers and scale texts all depend on the ranges, so a full setup is posted whichever
// address changed.
void KXEMeter::currentRangeChanged(const QString&)
{
    m_painter->scaleCacheKey.clear();
    postSetup();
}

void KXEMeter::refreshSelectFrame()
{
    KXERangeControlWidget::refreshSelectFrame();
    // The mask is cut from what renderAll paints, drawFrames included, so it is rebuilt after the
    // frame.
    if (!m_painter->fillBackground)
        updateMask();
}

void KXEMeter::initWidget()
{
    // Set up from the event loop, once every address has its description.
    postSetup();
}

// The event queue takes ownership of the event. Since the setup runs later, setters called in a
// row are all in effect by then.
void KXEMeter::postSetup()
{
    QCoreApplication::postEvent(this, new QEvent(kSetupEvent));
}

bool KXEMeter::event(QEvent* e)
{
    if (e->type() == kSetupEvent) {
        setupMeter();
        update();
        return true;
    }
    return KXERangeControlWidget::event(e);
}

// Derives the enabled and shown state from the Disabled flag of the first threshold's control.
// Without the flag the meter is enabled and shown. With it, editor type 0 hides the meter, while
// other types keep it shown but enabled only in edit mode. Without that control nothing changes.
void KXEMeter::checkFlags()
{
    // A meter whose name carries this prefix stays hidden whatever its control says.
    if (objectName().startsWith(kMeterDeadWidgetPrefix)) {
        applyShown(false);
        return;
    }
    const CustomRangeControl* rc = getRangeControl(MeterRole::Threshold1);
    if (!rc)
        return;
    if (!(rc->prmFlags() & KXPrmFlag::Disabled)) {
        setEnabled(true);
        applyShown(true);
    } else if (queryEditorType() == 0) {
        // A fixed editor window drops a meter its device does not have.
        setEnabled(true);
        applyShown(false);
    } else {
        setEnabled(queryEditMode());
        applyShown(true);
    }
}

// ---- set-up and layout ------------------------------------------------------------------

void KXEMeter::setupMeter()
{
    // The layout comes first: levels are computed from the bar height, and the markers are placed
    // within the layout.
    updateLayout();
    // The former state is put back afterwards, so a setup that falls between the two steps of
    // updateParam does not switch painting on early.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    updateMeter();
    updatePeak();
    updateThre1();
    updateThre2();
    updateThresholdShown();
    setUpdatesEnabled(updates);
    // Has to be set before updateMask, which returns at once without it.
    m_initialised = true;
    updateMask();
    if (!setsVisibility() || queryEditorType() != 0)
        return;
    if (const CustomRangeControl* rc = getRangeControl(MeterRole::Threshold1))
        applyShown(!(rc->prmFlags() & KXPrmFlag::Disabled));
}

void KXEMeter::updateLayout()
{
    // The painter receives the scale map and the threshold texts before calcLayout is called.
    makeScaleMap(m_painter->scaleMap);
    updateThresholdText(0);
    const CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (!rc)
        return;
    // calcLayout gets the current size and returns the one it needs. A different size resizes the
    // widget with its position kept; if that comes back through controlResized, the layout runs
    // again and ends once calcLayout returns the size it was given.
    const QSize need = m_painter->calcLayout(size(), rc->maxValue() - rc->minValue());
    if (need != size())
        setGeometry(QRect(pos(), need));
}

void KXEMeter::controlResized()
{
    shapeResized();
}

void KXEMeter::shapeResized()
{
    if (m_painter->showScale)
        m_painter->scaleCacheKey.clear();
    // Levels are stored in pixels, so a new bar height makes the stored level and peak wrong until
    // they are computed from the values again.
    const int oldHeight = barHeight();
    updateLayout();
    if (barHeight() != oldHeight) {
        updateMeter();
        updatePeak();
    }
    // The layout puts the markers back at the top of their column: place
    // them again whatever changed.
    updateThre1();
    updateThre2();
    updateMask();
}

int KXEMeter::clampedLevel(int level) const
{
    // std::clamp needs its upper limit to be no less than the lower, hence the inner maximum for a
    // negative bar height.
    return std::clamp(level, 0, std::max(0, barHeight()));
}

// Scales a value to the bar height, rounded to the nearest pixel by adding half the range. For a
// range of 0 to 127 and a bar of 100, the value 10 gives (1000 + 63) / 127 = 8. The arithmetic is
// 64 bit so that wide ranges do not overflow. An empty range gives 0; a value outside the range
// gives a level outside the bar, which callers clamp.
int KXEMeter::valueLevel(int value, const CustomRangeControl& rc) const
{
    const long long range = static_cast<long long>(rc.maxValue()) - rc.minValue();
    if (range <= 0)
        return 0;
    return static_cast<int>(((value - static_cast<long long>(rc.minValue())) * barHeight() + range / 2) / range);
}

// Spreads scaleNumber marks evenly over the range and the scale's span, rounding both. The lowest
// value gets the key s and the highest gets 0. With 5 marks, a range of 127 and a span of 100, the
// mark for i = 1 stands for step (127 + 2) / 4 = 32 and gets the key 100 - 102 / 4 = 75. Fewer
// than two marks leave the map empty.
void KXEMeter::makeScaleMap(MeterScaleMap& map)
{
    map.clear();
    const int n = m_painter->scaleNumber - 1;
    const int s = scaleSpan();
    // The scale is labelled in the values of the first threshold if there is one, else in those of
    // the meter.
    const CustomRangeControl* rc = getRangeControl(MeterRole::Threshold1);
    if (!rc)
        rc = getRangeControl(MeterRole::Meter);
    if (!rc || n <= 0)
        return;
    const int range = rc->maxValue() - rc->minValue();
    for (int i = 0; i <= n; ++i) {
        tagScaleInfo info;
        int step = (range * i + n / 2) / n;
        // An empty range or a step without a value falls back to the lowest parameter value, so
        // each mark still has a text.
        if (range <= 0 || !rc->prmValueAtStep(&step, range, &info.value))
            info.value = rc->minPrmValue();
        info.text = valueText(info.value).simplified();
        map.insert(s - (s * i + n / 2) / n, info);
    }
}

QString KXEMeter::valueText(const KXPRM_VAL& value)
{
    QString text;
    // With signals blocked valueToStr would reach nobody, so the number is formatted here and no
    // failure is logged.
    if (signalsBlocked()) {
        text = prmValToStr(value);
    } else {
        // Gives an empty address if the list has fewer than two entries.
        const QString address = m_pMultiControl ? m_pMultiControl->addressList().value(1) : QString();
        // A group meter's second address is another member's meter number
        // ("_<key>_-1_-1_-1_<meter>_"), a value with no parameter of its own
        // and so no text the host could give: the scale shows the number.
        if (address.split(QLatin1Char('_'), Qt::SkipEmptyParts).value(1) == QLatin1String("-1"))
            text = prmValToStr(value);
        else
            emit valueToStr(address, value, text);
        // The text is still empty if no slot filled it in; the plain number then serves as the
        // label.
        if (text.isEmpty()) {
            qCWarning(lcWidgets).noquote() << QStringLiteral("Failure ( emit valueToStr ) : %1 / address = %2\n")
                                                  .arg(QLatin1String(metaObject()->className()), address);
            text = prmValToStr(value);
        }
    }
    // Whole numbers lose their decimal: "12.0" becomes "12".
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

// 0 renews both texts, 1 or 2 only that one. A threshold without a control keeps its old text.
void KXEMeter::updateThresholdText(int which)
{
    if (which == 0 || which == 1)
        if (const CustomRangeControl* rc = getRangeControl(MeterRole::Threshold1))
            m_painter->threshold1Text = rc->infoText7();
    if (which == 0 || which == 2)
        if (const CustomRangeControl* rc = getRangeControl(MeterRole::Threshold2))
            m_painter->threshold2Text = rc->infoText7();
}

// ---- updates by role ----------------------------------------------------------------------

void KXEMeter::updateMeter()
{
    const CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (!rc)
        return;
    const int level = clampedLevel(valueLevel(rc->value(), *rc));
    // Different values can fall on the same pixel; then nothing needs painting.
    if (level == m_painter->level)
        return;
    m_painter->level = level;
    // Only the bar is marked, which lets paintEvent take its short path. A hidden meter just
    // stores the level, as Qt paints it anyway when it is shown.
    if (isVisible())
        update(m_painter->barRect);
}

// The peak comes either from an address of its own or from m_peakValue, which is measured on the
// meter's range.
void KXEMeter::updatePeak()
{
    if (m_peakFromAddress) {
        updatePeakFromAddress();
        return;
    }
    const CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (!rc)
        return;
    const int level = clampedLevel(valueLevel(rc->bound(m_peakValue), *rc));
    if (level == m_painter->peakLevel)
        return;
    m_painter->peakLevel = level;
    update(m_painter->barRect);
}

// Takes over the range of another meter from its description list, which must start with a count
// of exactly 1 followed by a full set of fields; otherwise nothing changes. With levelCodes the
// range is replaced by 0 to 4096, else the given ends are kept. The stored peak then starts at the
// bottom of the new range.
void KXEMeter::copyMeterRange(const QStringList& list, bool levelCodes)
{
    if (!m_pMultiControl || list.isEmpty() || list.size() < 1 + CustomRangeControl::kPrmInfoSize)
        return;
    bool ok = false;
    if (list.at(0).toInt(&ok) != 1 || !ok)
        return;
    QStringList info = list.mid(1, CustomRangeControl::kPrmInfoSize);
    if (levelCodes) {
        info = {info.at(0),          QStringLiteral("0"), QStringLiteral("4096"),
                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                QString(),           QString(),           QString(),
                info.at(9),          info.at(10)};
    } else {
        // The range ends may come in either order.
        const bool reversed = info.at(2).toDouble() < info.at(1).toDouble();
        // Field 5 gets the lower end: for ends of "10" and "-60" it becomes "-60".
        info[5] = reversed ? info.at(2) : info.at(1);
        info[6] = info[7] = info[8] = QString();
    }
    // Keeps the other addresses' descriptions valid.
    m_pMultiControl->setPrmInfoList(QStringList{QStringLiteral("0")} + info + QStringList{QStringLiteral("1")});
    if (levelCodes)
        m_peakValue = 0;
    else if (const CustomRangeControl* rc = getRangeControl(MeterRole::Meter))
        m_peakValue = rc->minValue();
}

// The peak level falls to 0 when holding is off or no address has the peak role.
void KXEMeter::updatePeakFromAddress()
{
    const CustomRangeControl* rc = getRangeControl(MeterRole::Peak);
    const int level = m_peakHold && rc ? clampedLevel(valueLevel(rc->value(), *rc)) : 0;
    if (level == m_painter->peakLevel)
        return;
    m_painter->peakLevel = level;
    update(m_painter->barRect);
}

void KXEMeter::updateThreshold(MeterRole role, int which)
{
    QRect& marker = which == 1 ? m_painter->marker1Rect : m_painter->marker2Rect;
    // marker is a reference into the painter and changes when the marker is placed, so the old
    // rectangle is copied first; both places need repainting.
    const QRect old = marker;
    const auto place = [&](int level) {
        if (which == 1)
            m_painter->placeMarker1(level);
        else
            m_painter->placeMarker2(level);
    };
    const CustomRangeControl* rc = getRangeControl(role);
    // Without a usable control the marker is placed with kNoMeterValue and only its former place
    // is repainted.
    if (!rc || rc->modeBits(currentRole()) == 2) {
        place(kNoMeterValue);
        update(old);
        return;
    }
    place(clampedLevel(valueLevel(rc->value(), *rc)));
    updateThresholdText(which);
    // The marker is part of the painted shape, so the mask has to move with it or the marker would
    // be cut off.
    updateMask();
    update(QRegion(old) + QRegion(marker));
}

void KXEMeter::updateThre1()
{
    updateThreshold(MeterRole::Threshold1, 1);
}

void KXEMeter::updateThre2()
{
    updateThreshold(MeterRole::Threshold2, 2);
}

// One switch governs both markers: they are shown only while its value is at the top of its range.
// Without a switch the flags stay as they are.
void KXEMeter::updateThresholdShown()
{
    const CustomRangeControl* rc = getRangeControl(MeterRole::ThresholdSwitch);
    if (!rc)
        return;
    const bool shown = rc->isAtTop();
    m_painter->threshold1Shown = shown;
    m_painter->threshold2Shown = shown;
    updateMask();
    update(QRegion(m_painter->marker1Rect) + QRegion(m_painter->marker2Rect));
}

void KXEMeter::resetScale()
{
    m_painter->scaleCacheKey.clear();
    postSetup();
}

// ---- painting and shape ---------------------------------------------------------------------

QPixmap KXEMeter::renderAll()
{
    // Painting and mask share this picture, so the shape matches what is shown.
    QPixmap pixmap(size());
    pixmap.fill(m_painter->fillColor);
    QPainter p(&pixmap);
    m_painter->drawAll(&p);
    drawFrames(&p);
    return pixmap;
}

void KXEMeter::drawControl(QPainter* p)
{
    if (!m_initialised || size().isEmpty())
        return;
    p->drawPixmap(0, 0, renderAll());
}

void KXEMeter::paintEvent(QPaintEvent* e)
{
    QPixmap buffer(size());
    // An empty widget gives a null pixmap, on which no painter can work.
    if (buffer.isNull())
        return;
    buffer.fill(m_painter->fillColor);
    {
        // The inner scope ends this painter before the buffer is drawn to the widget.
        QPainter p(&buffer);
        // Holds only if the region is exactly the bar. An update merged with another, such as a
        // moved marker, takes the full path.
        if (m_initialised && e->region() == QRegion(m_painter->barRect)) {
            // A new level: only the bar is drawn again.
            p.fillRect(m_painter->barRect, m_painter->fillColor);
            m_painter->drawBar(&p);
        } else {
            drawControl(&p);
        }
    }
    QPainter out(this);
    // After the short path the buffer outside the bar holds only the fill colour; the clip keeps
    // that from covering the scale and markers.
    out.setClipRegion(e->region());
    out.drawPixmap(0, 0, buffer);
}

void KXEMeter::updateMask()
{
    if (!m_initialised)
        return;
    if (m_painter->fillBackground) {
        clearMask();
        return;
    }
    // The comparison is by colour alone, so parts painted in the fill colour are cut away as well.
    const QImage image = renderAll().toImage();
    // In this mode the bits that the region keeps are those of the pixels
    // that differ from the colour.
    const QRegion shape(QBitmap::fromImage(image.createMaskFromColor(m_painter->fillColor.rgb(), Qt::MaskInColor)));
    // An empty region would mean no mask at all: nothing painted shows
    // nothing.
    setMask(shape.isEmpty() ? QRegion(-1, -1, 1, 1) : shape);
}

// ---- property exchange ------------------------------------------------------------------------

bool KXEMeter::offersThreshold() const
{
    // metaObject gives the class of the actual object, so the test also holds for derived meters.
    return !QLatin1String(metaObject()->className()).contains(QLatin1String("Group")) && !inherits("KXEGRMeter")
           && !inherits("KXEFanSpeedMeter");
}

void KXEMeter::openProperty()
{
    const bool threshold = offersThreshold();
    // Dialog key and the property that holds it, in the order they apply.
    QList<const char*> keys = {"fillBackground", "fillColor", "showScale", "scaleType", "scalePos"};
    // Each key is both the map key and the name of the Qt property, so the loops below can read
    // and write by the same string.
    if (threshold)
        keys << "showThreshold";
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    for (const char* key : std::as_const(keys))
        map.insert(QLatin1String(key), {property(key), false});
    // Unless the dialog is accepted, the map is dropped and the meter stays as it was.
    if (!PropertyDialogRegistry::execMapDialog("KXEMeterPropertyDlg", this, &map, [this] { emit prepareProperty(); }))
        return;

    QStringList changed;
    // Several properties may be set in a row; painting waits until all of them are in place.
    setUpdatesEnabled(false);
    if (applySizeEntries(this, map))
        changed << QStringLiteral("size");
    for (const char* key : std::as_const(keys)) {
        const PropertyValue& entry = map[QLatin1String(key)];
        // Entries the dialog did not mark as changed are neither written nor reported.
        if (!entry.changed)
            continue;
        setProperty(key, entry.value);
        changed << QLatin1String(key);
    }
    setUpdatesEnabled(true);
    if (changed.isEmpty())
        return;
    emitPropertiesChanged(changed);
    m_painter->scaleCacheKey.clear();
    // The setup is only posted, so it runs after the listeners have been told and with all new
    // properties set.
    postSetup();
}
