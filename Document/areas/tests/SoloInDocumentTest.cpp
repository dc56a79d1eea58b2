// Solo items made from a device description when the device joins an area,
// and the area's solo state applied to the parameters, against the whole
// document.

#include "CoreGuids.h"
#include "DeviceTestSupport.h"
#include "DocPath.h"
#include "KXData.h"
#include "Solo.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>

namespace {

// The attenuation of the scene memories 1 and 2 is soloed to -20 and
// released to -3.
const char soloLines[] = R"( <Solo mem="1" prm="1/5/0/0/1/0" on="-20" off="-3"/>
 <Solo mem="2" prm="1/5/0/0/1/0" on="-20" off="-3"/>
)";

// Before each test, SetUp splices the two Solo lines into the text of the TestAmp description,
// writes the result as the model SoloAmp and inserts a device of that model. The device is in no
// area yet, so each test decides when it joins.
class SoloInDocument : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        QFile base(appDir + "/Devices/TestAmp");
        ASSERT_TRUE(base.open(QIODevice::ReadOnly));
        QByteArray text = base.readAll();
        // The lines have to land inside the root element, hence just before its closing tag.
        // Without that tag in the base text, replace would change nothing and the device would
        // bring no solo items.
        text.replace("</DeviceDescription>", QByteArray(soloLines) + "</DeviceDescription>");
        QFile model(appDir + "/Devices/SoloAmp");
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        model.write(text);
        // Closing flushes the buffered text, so the file is complete before insertDevice names the
        // model.
        model.close();
        // Map keys are compared exactly and the map never folds case, so the area is named in
        // lower case here.
        area = guidToString(core->currentArea()).toLower();
        ASSERT_EQ(insertDevice(deviceId(1), "SoloAmp"), S_OK);
    }
    QString ampPath() const { return deviceId(1) + "/" + kxNullGuidText; }
    QStringList soloItemsOf(const QString& areaKey)
    {
        KXSoloItemData items;
        DocPath path(areaKey);
        EXPECT_EQ(list->GetList(&Solo::itemType, path.record(), items.list()), S_OK);
        QStringList texts;
        for (ULONG i = 0; i < items.count(); ++i) {
            const tagKXSOLO_ITEM& item = items.items()[i];
            texts << QString("%1 %2/%3")
                         .arg(item.mem)
                         .arg(KXDocCore::prmValText(item.onValue), KXDocCore::prmValText(item.offValue));
        }
        return texts;
    }
    HRESULT writeSolo(DWORD firstWord)
    {
        KXRecordArea record{};
        // The state sits in the first four bytes of the record; the rest stays zero from the
        // initialisation.
        std::memcpy(record.bytes, &firstWord, sizeof firstWord);
        return setInWrite(DocGuid::SoloState, area, record.bytes);
    }
    QString area;
};

TEST_F(SoloInDocument, AJoiningDeviceBringsItsSoloItemsAndTheStateAppliesThem)
{
    // Outside every area the device has no solo items anywhere.
    EXPECT_TRUE(soloItemsOf(area).isEmpty());
    ASSERT_EQ(joinArea(deviceId(1), core->currentArea()), S_OK);
    EXPECT_EQ(soloItemsOf(area), (QStringList{"1 -20/-3", "2 -20/-3"}));

    // A first word of 0 applies the on value, so both memories go to -20; the 1 written below
    // applies the off value, -3.
    ASSERT_EQ(writeSolo(0), S_OK);
    EXPECT_EQ(readAttenuation(ampPath(), 1), -20);
    EXPECT_EQ(readAttenuation(ampPath(), 2), -20);
    // Only the last two events are compared, because the sink may still hold those of the
    // insertion and the join.
    EXPECT_EQ(sink1.events().mid(sink1.events().size() - 2),
              (QStringList{text(Solo::stateSet), text(DocGuid::EndOfUpdate)}));
    ASSERT_EQ(writeSolo(1), S_OK);
    EXPECT_EQ(readAttenuation(ampPath(), 1), -3);
    EXPECT_EQ(readAttenuation(ampPath(), 2), -3);

    // Moving on takes the items along to the new area.
    const QString otherKey = "{A1000000-0000-4000-8000-000000000002}";
    KXAreaInfo other;
    stringToGuid(otherKey, other.record()->id);
    KXRecordArea record{};
    std::memcpy(record.bytes, other.record(), sizeof(tagKXAREA));
    DocPath otherPath(otherKey);
    ASSERT_EQ(list->Insert(&DocGuid::Area, otherPath.record(), record.bytes, nullptr), S_OK);
    // The device joins the second area without leaving the first, so the join itself has to clear
    // the old area's items.
    ASSERT_EQ(joinArea(deviceId(1), other.record()->id), S_OK);
    EXPECT_TRUE(soloItemsOf(area).isEmpty());
    EXPECT_EQ(soloItemsOf(otherKey.toLower()), (QStringList{"1 -20/-3", "2 -20/-3"}));
}

} // namespace
