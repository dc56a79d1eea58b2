/*
 * Edits a wide level meter's size, segment count and scale through a record of values and changed
 * flags. setPropertyData() copies the record in and fills the segment and size controls,
 * checkValue() takes differences back from the controls, and propertyData() hands out the result.
 * Combo box positions and the meter's own numbers are different things, and the static functions
 * convert between them through two tables. The smallest size the meter allows depends on segments
 * and scale, so it is applied again after each check.
 */
#include "LevelMeterProperty.h"

#include "ImageMeter.h"
#include "RecordChange.h"

#include <iterator>

namespace {

struct ScaleItem {
    const char* text;
    KXEWideLevelMeter::ScaleType type;
};

// The position in this table is the item number in comboBoxScaleType: 0 is "None", 1 to 6 the Left
// items, 7 to 9 Right and 10 to 13 Both. Inserting or moving a row changes the meaning of every
// stored scaleIndex behind it.
constexpr ScaleItem kScaleItems[] = {
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "None"), KXEWideLevelMeter::None},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Left1"), KXEWideLevelMeter::Left},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Left2"), KXEWideLevelMeter::Left2},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Left3"), KXEWideLevelMeter::Left3},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Left4"), KXEWideLevelMeter::Left4},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Left5"), KXEWideLevelMeter::Left5},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Left6"), KXEWideLevelMeter::Left6},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Right1"), KXEWideLevelMeter::Right},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Right2"), KXEWideLevelMeter::Right2},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Right3"), KXEWideLevelMeter::Right3},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Both1"), KXEWideLevelMeter::Both},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Both2"), KXEWideLevelMeter::Both2},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Both3"), KXEWideLevelMeter::Both3},
    {QT_TRANSLATE_NOOP("KXELevelMeterProperty", "Both4"), KXEWideLevelMeter::Both4},
};

// In the order of comboBoxSegment's items. checkMeterType() counts on 60 standing at position 2.
constexpr int kSegmentItems[] = {2, 6, 60};

} // namespace

KXELevelMeterProperty::KXELevelMeterProperty(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(410, 190));
    setUpPropertyButtons(this, pushButton3, pushButton4);
    connect(comboBoxSegment, &QComboBox::activated, this, &KXELevelMeterProperty::checkMeterType);
}

QStringList KXELevelMeterProperty::scaleItemTexts()
{
    QStringList texts;
    for (const ScaleItem& item : kScaleItems)
        texts << tr(item.text);
    return texts;
}

int KXELevelMeterProperty::scaleTypeOfItem(int index)
{
    // A combo box without a selection reports -1, which the lower bound turns into None.
    return index >= 0 && index < int(std::size(kScaleItems)) ? kScaleItems[index].type : KXEWideLevelMeter::None;
}

int KXELevelMeterProperty::itemOfScaleType(int type)
{
    for (int i = 0; i < int(std::size(kScaleItems)); ++i)
        if (kScaleItems[i].type == type)
            return i;
    return 0;
}

int KXELevelMeterProperty::segmentsOfItem(int index)
{
    return index >= 0 && index < int(std::size(kSegmentItems)) ? kSegmentItems[index] : kSegmentItems[0];
}

int KXELevelMeterProperty::itemOfSegments(int segments)
{
    // A count of 60 gives item 2; a count that is not in the table, such as 12, gives item 0 and
    // so shows as 2 segments.
    for (int i = 0; i < int(std::size(kSegmentItems)); ++i)
        if (kSegmentItems[i] == segments)
            return i;
    return 0;
}

KXEWideLevelMeter* KXELevelMeterProperty::meter() const
{
    return qobject_cast<KXEWideLevelMeter*>(parentWidget());
}

void KXELevelMeterProperty::setPropertyData(const LevelMeterPropertyData* data)
{
    if (!data)
        return;
    m_data = *data;
    comboBoxSegment->setCurrentIndex(itemOfSegments(m_data.segmentNumber));
    spinBoxWidth->setValue(m_data.width);
    spinBoxHeight->setValue(m_data.height);
    // The scale type is asked of the meter because the scale combo box is not set here. The size
    // boxes are filled first, so a minimum above the record's size raises the number shown.
    if (const KXEWideLevelMeter* m = meter())
        applyMinimumSize(m->scaleType(), m_data.segmentNumber);
}

void KXELevelMeterProperty::applyMinimumSize(int scaleType, int segments)
{
    if (!meter())
        return;
    const QSize minimum = KXEWideLevelMeter::getMinSize(scaleType, segments);
    // Only 0 by 0 means that there is no minimum; a size with one zero side is applied as it
    // stands.
    if (minimum.width() == 0 && minimum.height() == 0)
        return;
    spinBoxWidth->setMinimum(minimum.width());
    spinBoxHeight->setMinimum(minimum.height());
}

void KXELevelMeterProperty::checkMeterType()
{
    // Only the 60-segment bar carries a scale.
    const bool scaled = comboBoxSegment->currentIndex() == 2;
    comboBoxScaleType->setVisible(scaled);
    labelScale->setVisible(scaled);
    if (scaled)
        labelScale->setEnabled(true);
}

void KXELevelMeterProperty::checkValue()
{
    LevelMeterPropertyData& d = m_data;
    const int segments = segmentsOfItem(comboBoxSegment->currentIndex());
    // The record is brought up to date before the minimums change, because that change can call
    // this slot again. Say the width is 20 and the new minimum 30: setMinimum() raises the box to
    // 30, the nested run records 30 and sets the same minimums, and since no value changes any
    // more the calls end there.
    takeRecordChange(d.widthChanged, d.width, spinBoxWidth->value(), textLabelWidth);
    takeRecordChange(d.heightChanged, d.height, spinBoxHeight->value(), textLabelHeight);
    takeRecordChange(d.segmentNumberChanged, d.segmentNumber, segments, labelSegment);
    takeRecordChange(d.scaleIndexChanged, d.scaleIndex, comboBoxScaleType->currentIndex(), labelScale);
    // A size below the new minimum is raised, which runs this slot again and
    // flags the size.
    applyMinimumSize(scaleTypeOfItem(comboBoxScaleType->currentIndex()), segments);
}
