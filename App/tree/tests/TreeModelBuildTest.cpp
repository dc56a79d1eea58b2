// Attaching the tree model to the whole document and building it from the
// project's areas, devices and amps.
#include "TreeModelTestSupport.h"

#include "GuidPath.h"

namespace {

const QString nullText = QString::fromLatin1(kxNullGuidText);

} // namespace

class TreeModelBuild : public TreeModelFixture {};

TEST_F(TreeModelBuild, EmptyProjectHoldsOnlyTheDefaultArea)
{
    // SetUp has removed the area a new document comes with, so the one area counted below is the
    // model's own default, keyed by the null GUID.
    ASSERT_TRUE(attachModel());
    EXPECT_EQ(model->areaCount(), 1);
    ASSERT_NE(model->findArea(nullText), nullptr);
    EXPECT_EQ(model->findArea(nullText)->name(), QString());
    EXPECT_TRUE(model->devicesOfArea(nullText).isEmpty());
    // The default area has an empty name, and that counts as used.
    EXPECT_FALSE(model->isAreaNameUnused(QString()));
    EXPECT_TRUE(model->isAreaNameUnused(QStringLiteral("Stage")));
    EXPECT_NE(model->eventList(), nullptr);
    EXPECT_NE(model->clientServices(), nullptr);
    EXPECT_EQ(model->translator(), &translator);
}

TEST_F(TreeModelBuild, ReadsAreasDevicesAndEveryAmp)
{
    addArea(areaGuid(1), QStringLiteral("Stage"));
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"), TreeModels::labelled);
    // Area 9 is never added, which makes this the device that must turn up in the default area.
    addDevice(deviceId(2), areaGuid(9), QStringLiteral("Lost"));
    addNumberedAmp(deviceId(1), ampId(1), 4);
    // Amps 1 and 2 share number 4 and so clash; amp 3 with number 5 stays out of the clashing
    // list.
    addNumberedAmp(deviceId(1), ampId(2), 4);
    addNumberedAmp(deviceId(1), ampId(3), 5);
    ASSERT_TRUE(attachModel());

    EXPECT_EQ(model->areaCount(), 2);
    EXPECT_FALSE(model->isAreaNameUnused(QStringLiteral("Stage")));
    // Area names are compared with regard to case: "Stage" is taken while "stage" is still free.
    EXPECT_TRUE(model->isAreaNameUnused(QStringLiteral("stage")));
    const CTreeArea* stage = model->findArea(guidToString(areaGuid(1)));
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->deviceList(), QStringList{deviceId(1)});
    EXPECT_EQ(stage->deviceCount(), 1);
    EXPECT_EQ(stage->countedDeviceCount(), 0) << "the labelled model has the setup-label flag";
    EXPECT_EQ(model->devicesOfArea(nullText), QStringList{deviceId(2)}) << "an unknown area lists in the default";
    EXPECT_EQ(model->findArea(nullText)->countedDeviceCount(), 1);

    // Every amp, numbered or not, the device's own included.
    const CTreeDevice* device = model->findDevice(deviceId(1));
    ASSERT_NE(device, nullptr);
    // The null key is the device's own amp, present without having been added, so three added amps
    // give four keys.
    EXPECT_EQ(device->amps().keys(), (QStringList{nullText, ampId(1), ampId(2), ampId(3)}));
    QStringList clashing;
    device->clashingAmps(clashing);
    EXPECT_EQ(clashing, (QStringList{ampId(1), ampId(2)}));
    EXPECT_EQ(device->iconState(), 1) << "a model without removable slots";

    quint32 deviceNumber = 0;
    quint32 ampNumber = 0;
    QString label;
    QString ampModel;
    GUID dev{};
    GUID amp{};
    stringToGuid(deviceId(1), dev);
    stringToGuid(ampId(3), amp);
    ASSERT_TRUE(model->getAmpInfo(dev, amp, deviceNumber, ampNumber, label, ampModel));
    // 7 is the number the fixture gives its devices; 5 and "Amp 5" come from addNumberedAmp.
    EXPECT_EQ(deviceNumber, 7u);
    EXPECT_EQ(ampNumber, 5u);
    EXPECT_EQ(label, QStringLiteral("Amp 5"));
    EXPECT_EQ(ampModel, TreeModels::plain);
    // Amp 4 was never added, so the lookup must report failure although the device is known.
    stringToGuid(ampId(4), amp);
    EXPECT_FALSE(model->getAmpInfo(dev, amp, deviceNumber, ampNumber, label, ampModel));
}

TEST_F(TreeModelBuild, FailuresEndTheAttachKeepingWhatWasRead)
{
    addArea(areaGuid(1), QStringLiteral("Stage"));
    addDevice(deviceId(1), areaGuid(1));
    overlay->deviceListFails = true;
    EXPECT_FALSE(attachModel());
    // The areas are read before the device list fails, so the default area and Stage remain while
    // the device is absent.
    EXPECT_EQ(model->areaCount(), 2);
    EXPECT_EQ(model->findDevice(deviceId(1)), nullptr);

    overlay->deviceListFails = false;
    document->withoutTranslator = true;
    // attachModel puts a new model in place of the old one, so the count of 0 below belongs to
    // this attempt and is not left over from the two areas above.
    EXPECT_FALSE(attachModel());
    EXPECT_EQ(model->areaCount(), 0) << "no Translator, no build";

    // Attaching to no document is refused with false, here on a model of its own.
    EXPECT_FALSE(CTreeModel().attach(nullptr));
}
