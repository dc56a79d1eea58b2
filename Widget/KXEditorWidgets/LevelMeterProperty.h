#pragma once
// The wide level meter's property dialog (record form): size, the number of
// segments and, for 60 segments, the scale drawn beside the bar. Its layout
// is the form LevelMeterProperty.ui, of fixed size and without layouts.
//
// The parent is the meter being edited: the dialog asks it for the smallest
// size the chosen segments and scale need and keeps the size spin boxes from
// going below it. The opener fills comboBoxScaleType with scaleItemTexts(),
// hands over the record, calls checkMeterType() and then connects the spin
// boxes' valueChanged(int) and both combo boxes' activated(int) to
// checkValue().

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_LevelMeterProperty.h"

#include <QStringList>

class KXEWideLevelMeter;

// One changed flag and one value per setting, in the dialog's order.
struct LevelMeterPropertyData {
    bool widthChanged = false;
    int width = 0;
    bool heightChanged = false;
    int height = 0;
    bool segmentNumberChanged = false;
    int segmentNumber = 0;
    bool scaleIndexChanged = false;
    // The item of comboBoxScaleType, 0 to 13 (not the meter's scale type).
    int scaleIndex = 0;
};

class KXELevelMeterProperty : public FormDialog<Ui_KXELevelMeterProperty> {
    Q_OBJECT
    Q_DISABLE_COPY(KXELevelMeterProperty)

public:
    explicit KXELevelMeterProperty(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                   Qt::WindowFlags flags = {});

    void setPropertyData(const LevelMeterPropertyData* data);
    [[nodiscard]] LevelMeterPropertyData propertyData() const { return m_data; }

    // The scale items in list order ("None", "Left1" ... "Both4"), and the
    // meter's scale type of an item and back: items run Left, Right and Both
    // in their numbering, which the scale types do not. An item outside the
    // list is None; a type outside the meter's is item 0.
    [[nodiscard]] static QStringList scaleItemTexts();
    [[nodiscard]] static int scaleTypeOfItem(int index);
    [[nodiscard]] static int itemOfScaleType(int type);
    // The segment count of a segment item and back (any other count is item 0).
    [[nodiscard]] static int segmentsOfItem(int index);
    [[nodiscard]] static int itemOfSegments(int segments);

public slots:
    virtual void checkMeterType();
    virtual void checkValue();

private:
    // The meter's smallest size as the spin boxes' minimums; a size of 0 by 0
    // (or a parent that is no wide level meter) keeps the ones they have.
    void applyMinimumSize(int scaleType, int segments);
    [[nodiscard]] KXEWideLevelMeter* meter() const;

    LevelMeterPropertyData m_data;
};
