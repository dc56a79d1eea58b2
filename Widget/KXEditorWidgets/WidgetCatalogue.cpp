#include "WidgetCatalogue.h"

#include "RelativeControlWidget.h"

#include <QPixmap>

#include <iterator>

namespace {

using Creator = QWidget* (*)(QWidget* parent, const char* name);

template <class W>
QWidget* make(QWidget* parent, const char* name)
{
    return new W(parent, name);
}

struct CatalogueEntry {
    const char* key;
    Creator create;
};

// In catalogue order. The widget families fill in their creators as they
// join the plug-in; the order and the keys never change.
constexpr CatalogueEntry kCatalogue[] = {
    {"KXELibraryFileName", nullptr},
    {"KXEParameterText", nullptr},
    {"KXEVariableText", nullptr},
    {"KXEFsText", nullptr},
    {"KXESignDial", nullptr},
    {"KXEFader", nullptr},
    {"KXEFsFader", nullptr},
    {"KXEDelayFader", nullptr},
    {"KXEViewDelayButton", nullptr},
    {"KXEViewPEQButton", nullptr},
    {"KXEMessageToggleButton", nullptr},
    {"KXELinkButton", nullptr},
    {"KXERadioButton", nullptr},
    {"KXENumberBox", nullptr},
    {"KXEDelayNumberBox", nullptr},
    {"KXEPullDownMenu", nullptr},
    {"KXEChannelSelectMenu", nullptr},
    {"KXEColorLine", nullptr},
    {"KXEColorFrame", nullptr},
    {"KXEColorBox", nullptr},
    {"KXEColorEllipse", nullptr},
    {"KXEWideLevelMeter", nullptr},
    {"KXEGainReductionMeter", nullptr},
    {"KXELibraryArea", nullptr},
    {"KXEUserPicture", nullptr},
    {"KXERouter", nullptr},
    {"KXESnapArea", nullptr},
    {"KXEDragColorBox", nullptr},
    {"KXEDragColorLine", nullptr},
    {"KXELamp", nullptr},
    {"KXEGroupLamp", nullptr},
    {"KXEAlert", nullptr},
    {"KXEGroupAlert", nullptr},
    {"KXEButton", nullptr},
    {"KXEGroupToggleButton", nullptr},
    {"KXESignalPathButton", nullptr},
    {"KXEDeviceDetailButton", nullptr},
    {"KXEDevicePropertyButton", nullptr},
    {"KXESlotOutButton", nullptr},
    {"KXESoloModeButton", nullptr},
    {"KXEExitButton", nullptr},
    {"KXEOnlineButton", nullptr},
    {"KXEAttLinkButton", nullptr},
    {"KXEValueText", &make<KXEValueText>},
    {"KXEImpedanceMeter", nullptr},
    {"KXEPowerMeter", nullptr},
    {"KXEThermalMeter", nullptr},
    {"KXEOverLevelMeter", nullptr},
    {"KXEOutputLevelMeter", nullptr},
    {"KXELineVoltMeter", nullptr},
    {"KXEFanSpeedMeter", nullptr},
    {"KXEGroupImpedanceMeter", nullptr},
    {"KXEGroupPowerMeter", nullptr},
    {"KXEGroupThermalMeter", nullptr},
    {"KXEGroupOverLevelMeter", nullptr},
    {"KXEGroupOutputLevelMeter", nullptr},
    {"KXEGroupLineVoltMeter", nullptr}, // listed, never built
    {"KXEGroupFanSpeedMeter", nullptr}, // listed, never built
    {"KXEGRMeter", nullptr},
    {"KXESceneStoreButton", nullptr},
    {"KXESceneRecallButton", nullptr},
    {"KXEUnitText", nullptr},
    {"KXEMeterTypeMenu", nullptr},
    {"KXEPlacard", nullptr},
    {"KXEValueGraph", &make<KXEValueGraph>},
    {"KXERelativeStepButton", &make<KXERelativeStepButton>},
    {"KXERelativeNumberBox", nullptr},
    {"KXEDial", nullptr},
    {"KXEDelayDial", nullptr},
    {"KXEFsDial", nullptr},
    {"KXERelativeFader", nullptr},
    {"KXEStepButton", nullptr},
    {"KXEAmpName", nullptr},
    {"KXEGroupName", nullptr},
    {"KXESceneName", nullptr},
    {"KXEQualNumberBox", nullptr},
    {"KXEMeterValueText", nullptr},
    {"KXETotalButton", nullptr},
    {"KXEBlinkButton", nullptr},
    {"KXELampMeter", nullptr},
    {"KXEOutputLevelMeter2", nullptr},
    {"KXEAlertMeter", nullptr},
    {"KXERedundantLamp", nullptr},
};
static_assert(std::size(kCatalogue) == 83, "the catalogue holds 83 keys");

// 22 by 22: a white box with a black outline (corners left out), a dark grey
// inner edge along the top and the left and a near-white one along the bottom.
const char* const kIconXpm[] = {
    "22 22 8 1",
    "+ c none",
    "O c Gray0",
    "X c #4f504f",
    "  c Gray100",
    ". c Gray97",
    "# c #00007f",
    "a c Gray0",
    "b c Gray0",
    "++++++++++++++++++++++",
    "++++++++++++++++++++++",
    "++++++++++++++++++++++",
    "++++++++++++++++++++++",
    "+OOOOOOOOOOOOOOOOOOOO+",
    "OOXXXXXXXXXXXXXXXXXXOO",
    "OX                   O",
    "OX                   O",
    "OX                   O",
    "OX                   O",
    "OX                   O",
    "OX                   O",
    "OX                   O",
    "OX                   O",
    "OX                   O",
    "OX                   O",
    "OO..................OO",
    "+OOOOOOOOOOOOOOOOOOOO+",
    "++++++++++++++++++++++",
    "++++++++++++++++++++++",
    "++++++++++++++++++++++",
    "++++++++++++++++++++++",
};

} // namespace

QStringList WidgetCatalogue::keys()
{
    QStringList result;
    result.reserve(static_cast<int>(std::size(kCatalogue)));
    for (const CatalogueEntry& entry : kCatalogue)
        result.append(QLatin1String(entry.key));
    return result;
}

QWidget* WidgetCatalogue::create(const QString& key, QWidget* parent, const char* name)
{
    for (const CatalogueEntry& entry : kCatalogue)
        if (key == QLatin1String(entry.key))
            return entry.create ? entry.create(parent, name) : nullptr;
    return nullptr;
}

QIcon WidgetCatalogue::icon()
{
    return QIcon(QPixmap(kIconXpm));
}
