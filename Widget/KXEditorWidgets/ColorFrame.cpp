/*
 * Opens the frame's property dialog and applies its result. The settings travel in a map whose
 * entries hold a value and a changed flag; openProperty fills it, then writes back only the
 * flagged entries and reports them in one signal. Because openProperty is virtual, the double
 * click and propertyStatus reach a derived class's own version.
 */
#include "ColorFrame.h"

#include "PropertyDialogRegistry.h"

KXEColorFrame::KXEColorFrame(QWidget* parent, const char* name) : CustomColorFrame(parent, name) {}

void KXEColorFrame::setPropertyStatus(const bool status)
{
    if (status)
        openProperty();
}

void KXEColorFrame::mouseDoubleClickEvent(QMouseEvent*)
{
    if (selectedInEditMode())
        openProperty();
}

void KXEColorFrame::openProperty()
{
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("topWidth"), {topLineWidth(), false});
    map.insert(QStringLiteral("leftWidth"), {leftLineWidth(), false});
    map.insert(QStringLiteral("rightWidth"), {rightLineWidth(), false});
    map.insert(QStringLiteral("bottomWidth"), {bottomLineWidth(), false});
    map.insert(QStringLiteral("frameColor"), {frameColor(), false});
    map.insert(QStringLiteral("filling"), {insideDense(), false});
    map.insert(QStringLiteral("fillColor"), {insideColor(), false});
    if (!PropertyDialogRegistry::execMapDialog("KXEColorFrameProperty", this, &map, [this] { emit prepareProperty(); }))
        return;

    QStringList changed;
    setUpdatesEnabled(false);
    const PropertyValue& w = map[QStringLiteral("width")];
    const PropertyValue& h = map[QStringLiteral("height")];
    // A side not flagged keeps its current length: at 120 x 40 with only the width changed to 200,
    // the result is 200 x 40. Either side is reported as "size".
    const QSize newSize(w.changed ? w.value.toInt() : width(), h.changed ? h.value.toInt() : height());
    if (newSize != size()) {
        setGeometry(QRect(pos(), newSize));
        changed << QStringLiteral("size");
    }
    // Dialog key and the property it sets, in the order they are applied.
    static const char* const applied[][2] = {
        {"topWidth", "topLineWidth"},       {"leftWidth", "leftLineWidth"}, {"rightWidth", "rightLineWidth"},
        {"bottomWidth", "bottomLineWidth"}, {"frameColor", "frameColor"},   {"filling", "insideDense"},
        {"fillColor", "insideColor"},
    };
    // setProperty looks the property up by name, and Qt turns an undeclared name into a dynamic
    // property, so the second column has to match the declared names exactly.
    for (const auto& [key, property] : applied) {
        const PropertyValue& entry = map[QLatin1String(key)];
        if (!entry.changed)
            continue;
        setProperty(property, entry.value);
        changed << QLatin1String(property);
    }
    // Painting was off while the entries went in, so no half-applied state is drawn.
    setUpdatesEnabled(true);
    if (!changed.isEmpty())
        emit propertiesChanged(changed);
    updateMask();
    update();
}
