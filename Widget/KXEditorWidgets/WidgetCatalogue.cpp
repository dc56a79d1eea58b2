/*
 * Answers questions about the plug-in's widgets from one constant table, whose rows tie a key text
 * to a creator function and a starting size. The public functions hold no logic of their own: each
 * hands the table to the CatalogueTable helper of the same name. A row's place in the table is its
 * place in the key lists, and a null creator marks a key that is listed but builds nothing. The
 * table is fixed at compile time, so the functions share no changing state and adding a widget
 * means adding a row.
 */
#include "WidgetCatalogue.h"

#include "Alert.h"
#include "AttLinkButton.h"
#include "BlinkButton.h"
#include "GraphChangeButton.h"
#include "BoundTexts.h"
#include "CatalogueTable.h"
#include "ColorBox.h"
#include "ColorEllipse.h"
#include "ColorFrame.h"
#include "ColorLine.h"
#include "DelayDial.h"
#include "DelayNumberBox.h"
#include "Dial.h"
#include "DragColorBox.h"
#include "DragColorLine.h"
#include "Fader.h"
#include "GroupMeters.h"
#include "GroupToggleButton.h"
#include "ImageMeter.h"
#include "Lamp.h"
#include "LibraryArea.h"
#include "MeterKinds.h"
#include "MeterTypeMenu.h"
#include "NumberBox.h"
#include "ParameterText.h"
#include "Placard.h"
#include "PullDownMenu.h"
#include "RadioButtons.h"
#include "RelativeFader.h"
#include "RelativeControlWidget.h"
#include "Router.h"
#include "SceneButtons.h"
#include "SignalPathButton.h"
#include "SoloModeButton.h"
#include "SnapArea.h"
#include "StepButton.h"
#include "TotalButton.h"
#include "UserPicture.h"

#include <iterator>

namespace {

using CatalogueTable::make;
// The classes have no size of their own until a form or the host sets one:
// an entry's size is where a form designer places a new widget.
using CatalogueEntry = CatalogueTable::Entry;

// In catalogue order. The widget families fill in their creators and sizes as
// they join the plug-in; the order and the keys never change.
constexpr CatalogueEntry kCatalogue[] = {
    {"KXELibraryFileName", &make<KXELibraryFileName>, 120, 20},
    {"KXEParameterText", &make<KXEParameterText>, 100, 20},
    {"KXEVariableText", &make<KXEVariableText>, 100, 20},
    {"KXEFsText", &make<KXEFsText>, 70, 14},
    {"KXESignDial", &make<KXESignDial>, 33, 38},
    {"KXEFader", &make<KXEFader>, 40, 160},
    {"KXEFsFader", &make<KXEFsFader>, 40, 160},
    {"KXEDelayFader", &make<KXEDelayFader>, 40, 160},
    {"KXEViewDelayButton", &make<KXEViewDelayButton>, 40, 16},
    {"KXEViewPEQButton", &make<KXEViewPEQButton>, 40, 16},
    {"KXEMessageToggleButton", &make<KXEMessageToggleButton>, 60, 20},
    {"KXELinkButton", &make<KXELinkButton>, 60, 20},
    {"KXERadioButton", &make<KXERadioButton>, 40, 16},
    {"KXENumberBox", &make<KXENumberBox>, 48, 16},
    {"KXEDelayNumberBox", &make<KXEDelayNumberBox>, 48, 16},
    {"KXEPullDownMenu", &make<KXEPullDownMenu>, 60, 20},
    {"KXEChannelSelectMenu", &make<KXEChannelSelectMenu>, 60, 20},
    {"KXEColorLine", &make<KXEColorLine>, 9, 100},
    {"KXEColorFrame", &make<KXEColorFrame>, 100, 60},
    {"KXEColorBox", &make<KXEColorBox>, 100, 60},
    {"KXEColorEllipse", &make<KXEColorEllipse>, 60, 60},
    {"KXEWideLevelMeter", &make<KXEWideLevelMeter>, 15, 120},
    {"KXEGainReductionMeter", &make<KXEGainReductionMeter>, 15, 107},
    {"KXELibraryArea", &make<KXELibraryArea>, 173, 26},
    {"KXEUserPicture", &make<KXEUserPicture>, 32, 32},
    {"KXERouter", &make<KXERouter>, 76, 76},
    {"KXESnapArea", &make<KXESnapArea>, 162, 26},
    {"KXEDragColorBox", &make<KXEDragColorBox>, 120, 120},
    {"KXEDragColorLine", &make<KXEDragColorLine>, 120, 120},
    {"KXELamp", &make<KXELamp>, 40, 14},
    {"KXEGroupLamp", &make<KXEGroupLamp>, 40, 14},
    {"KXEAlert", &make<KXEAlert>, 21, 11},
    {"KXEGroupAlert", &make<KXEGroupAlert>, 21, 11},
    {"KXEButton", &make<KXEButton>, 40, 16},
    {"KXEGroupToggleButton", &make<KXEGroupToggleButton>, 40, 16},
    {"KXESignalPathButton", &make<KXESignalPathButton>, 80, 20},
    {"KXEDeviceDetailButton", &make<KXEDeviceDetailButton>, 80, 20},
    {"KXEDevicePropertyButton", &make<KXEDevicePropertyButton>, 80, 20},
    {"KXESlotOutButton", &make<KXESlotOutButton>, 80, 20},
    {"KXESoloModeButton", &make<KXESoloModeButton>, 60, 20},
    {"KXEExitButton", &make<KXEExitButton>, 60, 20},
    {"KXEOnlineButton", &make<KXEOnlineButton>, 60, 20},
    {"KXEAttLinkButton", &make<KXEAttLinkButton>, 40, 16},
    {"KXEValueText", &make<KXEValueText>, 48, 14},
    {"KXEImpedanceMeter", &make<KXEImpedanceMeter>, 70, 120},
    {"KXEPowerMeter", &make<KXEPowerMeter>, 70, 120},
    {"KXEThermalMeter", &make<KXEThermalMeter>, 70, 120},
    {"KXEOverLevelMeter", &make<KXEOverLevelMeter>, 70, 130},
    {"KXEOutputLevelMeter", &make<KXEOutputLevelMeter>, 70, 120},
    {"KXELineVoltMeter", &make<KXELineVoltMeter>, 70, 120},
    {"KXEFanSpeedMeter", &make<KXEFanSpeedMeter>, 70, 120},
    {"KXEGroupImpedanceMeter", &make<KXEGroupImpedanceMeter>, 70, 120},
    {"KXEGroupPowerMeter", &make<KXEGroupPowerMeter>, 70, 120},
    {"KXEGroupThermalMeter", &make<KXEGroupThermalMeter>, 70, 120},
    {"KXEGroupOverLevelMeter", &make<KXEGroupOverLevelMeter>, 70, 130},
    {"KXEGroupOutputLevelMeter", &make<KXEGroupOutputLevelMeter>, 70, 120},
    {"KXEGroupLineVoltMeter", nullptr, 0, 0}, // listed, never built
    {"KXEGroupFanSpeedMeter", nullptr, 0, 0}, // listed, never built
    {"KXEGRMeter", &make<KXEGRMeter>, 24, 100},
    {"KXESceneStoreButton", &make<KXESceneStoreButton>, 80, 20},
    {"KXESceneRecallButton", &make<KXESceneRecallButton>, 80, 20},
    {"KXEUnitText", &make<KXEUnitText>, 30, 14},
    {"KXEMeterTypeMenu", &make<KXEMeterTypeMenu>, 30, 14},
    {"KXEPlacard", &make<KXEPlacard>, 64, 48},
    {"KXEValueGraph", &make<KXEValueGraph>, 12, 80},
    {"KXERelativeStepButton", &make<KXERelativeStepButton>, 20, 20},
    {"KXERelativeNumberBox", &make<KXERelativeNumberBox>, 48, 16},
    {"KXEDial", &make<KXEDial>, 33, 38},
    {"KXEDelayDial", &make<KXEDelayDial>, 33, 38},
    {"KXEFsDial", &make<KXEFsDial>, 33, 38},
    {"KXERelativeFader", &make<KXERelativeFader>, 40, 160},
    {"KXEStepButton", &make<KXEStepButton>, 20, 20},
    {"KXEAmpName", &make<KXEAmpName>, 120, 20},
    {"KXEGroupName", &make<KXEGroupName>, 120, 20},
    {"KXESceneName", &make<KXESceneName>, 160, 20},
    {"KXEQualNumberBox", &make<KXEQualNumberBox>, 48, 16},
    {"KXEMeterValueText", &make<KXEMeterValueText>, 50, 14},
    {"KXETotalButton", &make<KXETotalButton>, 60, 20},
    {"KXEBlinkButton", &make<KXEBlinkButton>, 40, 16},
    {"KXELampMeter", &make<KXELampMeter>, 40, 14},
    {"KXEOutputLevelMeter2", &make<KXEOutputLevelMeter2>, 70, 120},
    {"KXEAlertMeter", &make<KXEAlertMeter>, 21, 11},
    {"KXERedundantLamp", &make<KXERedundantLamp>, 40, 14},
    // After the others, so that every other key keeps its place.
    {"KXELibraryName", &make<KXELibraryName>, 120, 20},
};
// Counts the rows at compile time, the two with a null creator included, so a row added or lost by
// accident stops the build. Only the number is checked: two swapped rows or a mistyped key text
// still compile, so order and spelling have to be kept by hand.
static_assert(std::size(kCatalogue) == 84, "the catalogue holds 84 keys");

} // namespace

// The rows with a null creator are part of this list, so a key found here is no promise that
// create() returns a widget. Use builtKeys() where one is needed.
QStringList WidgetCatalogue::keys()
{
    return CatalogueTable::keys(kCatalogue);
}

// Leaves out the rows whose creator is null: with two such rows among the 84, 82 keys remain, in
// the same relative order as in keys().
QStringList WidgetCatalogue::builtKeys()
{
    return CatalogueTable::builtKeys(kCatalogue);
}

// "KXEFader" gives 40 by 160. The rows that are never built hold 0, 0, which Qt counts as a valid
// size, so their invalid result has to follow from the null creator and not from the numbers in
// the row.
QSize WidgetCatalogue::defaultSize(const QString& key)
{
    return CatalogueTable::defaultSize(kCatalogue, key);
}

// Callers must be ready for null, which comes back for an unknown key, for one in the wrong case
// such as "kxefader", and for the two listed keys without a creator. A widget made with a parent
// is deleted by that parent; without one it belongs to the caller. The size in the row is for form
// designers, so a caller without a form sets the geometry itself.
QWidget* WidgetCatalogue::create(const QString& key, QWidget* parent, const char* name)
{
    return CatalogueTable::create(kCatalogue, key, parent, name);
}

// A null QIcon is still a usable value that simply draws nothing, so a caller can pass the result
// on without testing it first.
QIcon WidgetCatalogue::icon(const QString& key)
{
    return CatalogueTable::icon(kCatalogue, key);
}
