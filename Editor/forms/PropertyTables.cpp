#include "PropertyTables.h"

#include "MetaDataBase.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

struct SavedEntry {
    const char* className;
    QStringList properties;
    bool goOn;
};

const std::vector<SavedEntry>& savedEntries()
{
    static const std::vector<SavedEntry> entries = {
        {"CustomColorFrame", {"frameColor"}, true},
        {"CustomGraph", {"baseImageName", "lineWidth", "graphRect"}, true},
        {"KXEParameterText", {"text", "alignment", "useText"}, true},
        {"KXEBaseButton", {"offText", "onText", "offButtonColor", "onButtonColor"}, true},
        {"KXEMeterValueText", {"meterType"}, false},
        {"KXEUnitText", {"meterType"}, false},
        {"KXEAmpName", {"devID", "ampID"}, false},
        {"KXESceneName", {"devID", "ampID"}, false},
        {"KXEChannelSelectMenu", {"channelType", "currentChannel", "appendixElement"}, false},
        {"KXERouter", {"cellNum"}, false},
        {"KXESignalPathButton", {"memIDStr", "type"}, false},
        {"KXEDynamicsGraph", {"graphType"}, false},
        {"KXEGateGraph", {"graphType"}, false},
        {"KXECrossoverGraph", {"graphType"}, false},
        {"KXERadioButton", {"activeValue"}, false},
        {"KXEUserPicture", {"pixFilePath"}, false},
        {"KXEFader", {"lowerSignIndex", "showScale", "notchNumber"}, true},
        {"KXEDelayFader", {"delayType"}, false},
        {"KXEPlacard", {"pixFolderPath"}, false},
        {"KXEMeter", {"meterType", "unitType"}, false},
    };
    return entries;
}

const char* const kBindingOrder[] = {
    "namedAddress", "namedAddressList", "subNamedAddress", "templateNamedID", "widgetIndex", "groupID", "subID"};

struct DefaultRecord {
    const char* onlyFor; // null: every widget of the table
    const char* property;
    QVariant value;
};

struct DefaultTable {
    const char* baseClass;
    std::vector<DefaultRecord> records;
};

QVariant colour(int r, int g, int b)
{
    return QColor(r, g, b);
}

// The toolkit's default weight, not italic.
QVariant font(const char* family, int points)
{
    return QFont(QString::fromLatin1(family), points);
}

QVariant text(const char* value = "")
{
    return QString::fromLatin1(value);
}

// Searched in this order; the first base class the widget matches picks the
// one table it uses.
const std::vector<DefaultTable>& defaultTables()
{
    static const std::vector<DefaultTable> tables = {
        {"KXEParameterText",
         {
             {nullptr, "font", font("Sorvek PJN7 Regular", 7)},
             {nullptr, "paletteForegroundColor", colour(198, 198, 198)},
             {nullptr, "textDegree", 0},
             {nullptr, "linkComponentEditor", false},
             {nullptr, "linkComponentID", text()},
             {nullptr, "fillBackground", false},
             {nullptr, "fillColor", colour(32, 33, 43)},
             {nullptr, "drawLine", false},
             {nullptr, "lineWidth", 1},
             {nullptr, "lineColor", colour(41, 41, 41)},
             {nullptr, "lineType", 0},
             {"KXEVariableText", "preposition", text()},
             {"KXEVariableText", "postposition", text()},
             {"KXEVariableText", "repInf", false},
             {"KXELibraryFileName", "stringLimit", 16},
             {"KXESceneName", "format", text("No.%1 / Name:%2")},
             {"KXESceneName", "type", 0},
             {"KXEGroupName", "groupLevel", 0},
         }},
        {"CustomMeter",
         {
             {nullptr, "meterImagePos", QPoint(0, 0)},
             {nullptr, "additionalIndex", -1},
             {"KXEWideLevelMeter", "scaleType", 0},
         }},
        // Every KXEBaseMeter is a CustomMeter, whose table comes first: the
        // first-match search never reaches this one, and the meters of this
        // family are compared with the CustomMeter table, which carries their
        // own record.
        {"KXEBaseMeter",
         {
             {nullptr, "segmentNumber", 60},
         }},
        {"KXEUserPicture",
         {
             {nullptr, "pixStretch", true},
             {nullptr, "linkComponentEditor", false},
             {nullptr, "linkComponentID", text()},
         }},
        {"CustomColorFrame",
         {
             {nullptr, "topLineWidth", 3},
             {nullptr, "bottomLineWidth", 1},
             {nullptr, "leftLineWidth", 1},
             {nullptr, "rightLineWidth", 1},
             {nullptr, "rightLineColor", text()},
             {nullptr, "insideDense", false},
             {nullptr, "insideColor", colour(0, 0, 0)},
             {nullptr, "lineType", 0},
             {"KXEColorBox", "boxStyle", 0},
             {"KXEColorBox", "roundCorner", false},
             {"KXEColorBox", "cornerCurve", 1},
             {"KXEColorLine", "markTypeList", text()},
             {"KXEColorLine", "direction", 0},
             {"KXEColorEllipse", "paintStyle", 0},
             {"KXEColorEllipse", "gradMode", 0},
             {"KXEColorEllipse", "gradColorStart", colour(0, 0, 0)},
             {"KXEColorEllipse", "gradColorEnd", colour(255, 255, 255)},
             {"KXEDragColorLine", "leftPoint", 0},
             {"KXEDragColorLine", "rightPoint", 0},
             {"KXEDragColorLine", "leftEnd", 0},
             {"KXEDragColorLine", "rightEnd", 0},
             {"KXEDragColorLine", "gradation", 0},
             {"KXEDragColorLine", "leftGradColor", colour(0, 0, 0)},
             {"KXEDragColorLine", "rightGradColor", colour(255, 255, 255)},
             {"KXEDragColorBox", "polygonArray", 0},
             {"KXEDragColorBox", "polygonForm", 3},
             {"KXEDragColorBox", "cornerStyle", 0},
             {"KXEDragColorBox", "paintStyle", 0},
             {"KXEDragColorBox", "gradateDirection", 0},
             {"KXEDragColorBox", "startGradColor", colour(0, 0, 0)},
             {"KXEDragColorBox", "endGradColor", colour(255, 255, 255)},
         }},
        {"KXEBaseSlider",
         {
             {nullptr, "baseColor", colour(102, 102, 102)},
             {nullptr, "notchColor", colour(41, 41, 41)},
             {nullptr, "scaleStringColor", colour(198, 198, 198)},
             {nullptr, "direction", 0},
             {nullptr, "notchNumber", 0},
             {nullptr, "thumbSize", QSize(23, 41)},
             {nullptr, "thumbColor", colour(255, 255, 255)},
             {nullptr, "showScale", true},
             {nullptr, "fillBackground", true},
             {nullptr, "gainLawUnit", 0},
             {"KXEFader", "lowerSignIndex", -1},
             {"KXEFader", "knobType", 0},
             {"KXEFader", "changeNamedAddress", false},
             {"KXEFsFader", "signIndexOffset", 0},
             {"KXEDelayFader", "delayType", 2},
             {"KXERelativeFader", "parameterType", 2},
         }},
        {"KXEBaseButton",
         {
             {nullptr, "font", font("Sorvek PJN7 Bold", 7)},
             {nullptr, "parameterType", 0},
             {nullptr, "useOffStatus", false},
             {nullptr, "reverseStatus", false},
             {"KXESceneRecallButton", "devID", text()},
             {"KXESceneRecallButton", "ampID", text()},
             {"KXESceneRecallButton", "sceneID", text()},
             {"KXESceneRecallButton", "sceneNo", 0},
             {"KXESceneRecallButton", "sceneRecallType", -1},
             {"KXESceneRecallButton", "editMark", false},
             {"KXESceneRecallButton", "editMarkText", text(" * ")},
             {"KXESceneRecallButton", "titleAlign", 4},
             {"KXESoloModeButton", "soloMode", 0},
             {"KXEStepButton", "stepValue", 0},
             {"KXEStepButton", "markType", 0},
             {"KXEMessageToggleButton", "turnOffMessage", text()},
             {"KXEMessageToggleButton", "turnOnMessage", text()},
             {"KXEMessageToggleButton", "dlgCaption", text()},
             {"KXEOnlineButton", "devID", text()},
             {"KXEOnlineButton", "ampID", text()},
             {"KXEBlinkButton", "blinkColor", colour(255, 204, 51)},
             {"KXETotalButton", "namedID", text()},
             {"KXETotalButton", "totalValue", text()},
             {"KXETotalButton", "message", text()},
             {"KXETotalButton", "dlgCaption", text()},
         }},
        {"KXEGroupToggleButton",
         {
             {nullptr, "onButtonColor", colour(255, 102, 102)},
             {nullptr, "offButtonColor", colour(51, 51, 51)},
             {nullptr, "mixButtonColor", colour(255, 235, 51)},
             {nullptr, "onText", text("On")},
             {nullptr, "offText", text("Off")},
             {nullptr, "mixText", text("Mix")},
             {nullptr, "font", font("Sorvek PJN7 Bold", 7)},
             {nullptr, "parameterType", 3},
         }},
        {"KXEMeter",
         {
             {nullptr, "showScale", true},
             {nullptr, "showThreshold", true},
             {nullptr, "fillBackground", true},
             {nullptr, "fillColor", colour(4, 4, 4)},
             {nullptr, "scaleType", 2},
             {nullptr, "scalePos", 1},
             {"KXEOverLevelMeter", "meterValueType", 0},
             {"KXEGroupImpedanceMeter", "widgetIndex", 0},
             {"KXEGroupThermalMeter", "widgetIndex", 0},
             {"KXEGroupPowerMeter", "widgetIndex", 0},
             {"KXEGroupOutputLevelMeter", "widgetIndex", 0},
             {"KXEGroupOverLevelMeter", "widgetIndex", 0},
         }},
        {"KXEMeterTypeMenu",
         {
             {nullptr, "widgetIndex", 0},
         }},
        {"KXEBaseLamp",
         {
             {nullptr, "logicReverse", false},
             {nullptr, "fillBackground", true},
             {nullptr, "onTextColor", colour(254, 185, 185)},
             {nullptr, "offTextColor", colour(95, 249, 210)},
             {nullptr, "disableTextColor", colour(4, 4, 4)},
             {nullptr, "onBackgroundColor", colour(186, 90, 90)},
             {nullptr, "offBackgroundColor", colour(2, 131, 99)},
             {nullptr, "disableBackgroundColor", colour(0, 51, 51)},
             {nullptr, "onText", text("HIGH")},
             {nullptr, "offText", text("HIGH")},
             {nullptr, "disableText", text("HIGH")},
             {nullptr, "font", font("Sorvek PJN7 Bold", 7)},
             {"KXEBaseGroupLamp", "mixTextColor", colour(204, 204, 0)},
             {"KXEBaseGroupLamp", "mixBackgroundColor", colour(102, 102, 0)},
             {"KXEBaseGroupLamp", "mixText", text("HIGH")},
         }},
        {"KXEBaseDial",
         {
             {nullptr, "lowerSignIndex", -1},
             {nullptr, "fillBackground", true},
             {nullptr, "fillColor", colour(41, 41, 41)},
             {nullptr, "knobColor", colour(0, 204, 204)},
             {nullptr, "showScale", true},
             {nullptr, "knobType", 0},
             {nullptr, "changeNamedAddress", false},
             {"KXEFsDial", "signIndexOffset", 0},
             {"KXEDelayDial", "delayType", 2},
         }},
        {"KXERelativeControlWidget",
         {
             {nullptr, "parameterType", 0},
             {"KXEValueText", "viewType", 0},
             {"KXEValueText", "paletteForegroundColor", colour(192, 192, 192)},
             {"KXEValueText", "fillBackground", true},
             {"KXEValueText", "fillColor", colour(102, 102, 102)},
             {"KXEValueText", "alignment", 66},
             {"KXEValueText", "font", font("Sorvek PJN8 Expanded", 8)},
             {"KXEValueGraph", "upperColor", colour(102, 153, 255)},
             {"KXEValueGraph", "lowerColor", colour(255, 153, 0)},
             {"KXEValueGraph", "sectionColor", colour(0, 51, 51)},
             {"KXEValueGraph", "fillColor", colour(4, 4, 4)},
             {"KXERelativeStepButton", "offButtonColor", colour(51, 51, 51)},
             {"KXERelativeStepButton", "stepValue", 0},
             {"KXERelativeStepButton", "markType", 0},
         }},
        {"KXEPullDownMenu",
         {
             {nullptr, "textColor", colour(153, 255, 255)},
             {nullptr, "baseColor", colour(51, 51, 102)},
             {nullptr, "font", font("Sorvek PJN7 Bold", 7)},
         }},
        {"KXEBaseEditBox",
         {
             {nullptr, "textColor", colour(153, 255, 255)},
             {nullptr, "baseColor", colour(51, 51, 102)},
             {nullptr, "font", font("Sorvek PJN7 Bold", 7)},
             {nullptr, "spinboxMode", -1},
             {nullptr, "sensitivity", 1},
             {"KXEDelayNumberBox", "scaleType", -1},
             {"KXERelativeNumberBox", "step", text("0.5")},
             {"KXERelativeNumberBox", "parameterType", 2},
         }},
        {"KXECrossoverGraph",
         {
             {nullptr, "editGainParam", true},
         }},
    };
    return tables;
}

// The old toolkit's variant equality, the present value on the left: a
// default of another type counts only when it converts to that type.
bool equalsDefault(const QVariant& present, const QVariant& fallback)
{
    if (present.metaType() == fallback.metaType())
        return present == fallback;
    QVariant converted = fallback;
    if (!converted.canConvert(present.metaType()) || !converted.convert(present.metaType()))
        return false;
    return present == converted;
}

void mark(QWidget* widget, const QString& property)
{
    MetaDataBase::setPropertyChanged(widget, property);
}

} // namespace

void PropertyTables::markSavedProperties(QWidget* widget)
{
    if (!widget)
        return;
    for (const SavedEntry& entry : savedEntries()) {
        if (!widget->inherits(entry.className))
            continue;
        for (const QString& property : entry.properties)
            mark(widget, property);
        if (!entry.goOn)
            break;
    }
    const QMetaObject* meta = widget->metaObject();
    for (const char* property : kBindingOrder) {
        if (meta->indexOfProperty(property) >= 0)
            mark(widget, QString::fromLatin1(property));
    }
    markChangedDefaults(widget);
}

void PropertyTables::markChangedDefaults(QWidget* widget)
{
    if (!widget)
        return;
    const std::vector<DefaultTable>& tables = defaultTables();
    const auto table = std::find_if(tables.begin(), tables.end(),
                                    [widget](const DefaultTable& t) { return widget->inherits(t.baseClass); });
    if (table == tables.end())
        return;
    for (const DefaultRecord& record : table->records) {
        if (record.onlyFor && !widget->inherits(record.onlyFor))
            continue;
        const QVariant present = widget->property(record.property);
        if (!present.isValid())
            continue;
        if (!equalsDefault(present, record.value))
            mark(widget, QString::fromLatin1(record.property));
    }
}
