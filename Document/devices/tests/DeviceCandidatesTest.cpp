// The candidates of a found device against a plain scan of every device's
// record, after each of a series of changes to the devices' numbers,
// addresses and the devices themselves.

#include "DeviceTestSupport.h"

#include "DeviceGuids.h"
#include "GuidPath.h"
#include "RecordRoutines.h"

#include <QDomDocument>

#include <functional>

namespace {

// Puts the same question in two ways through the same document interface: candidates() asks for
// the indexed answer, scanned() works it out from the full device list. Neither keeps anything
// between calls, so the two can be compared after any change.
class DeviceCandidates : public DeviceFixture {
protected:
    // Reads the record before writing it, so only the address and number change. A failed ASSERT
    // leaves just this helper; the caller has to check for it.
    void identify(int n, const QString& mac, WORD no)
    {
        KXDevInfo record;
        DocPath path(deviceId(n));
        ASSERT_EQ(list->Get(&DocGuid::Device, path.record(), record.record()), S_OK);
        record.setMac(mac);
        record.record()->no = no;
        ASSERT_EQ(list->Set(&DocGuid::Device, path.record(), record.record()), S_OK);
    }

    // The insertion and the identity are two separate changes, so the device is first known under
    // its initial number and then moved to the given one.
    void add(int n, const char* model, const QString& mac, WORD no)
    {
        ASSERT_EQ(insertDevice(deviceId(n), model), S_OK);
        identify(n, mac, no);
    }

    QStringList candidates(const QString& model, WORD no, const QString& mac)
    {
        tagKXDEVS found{};
        // An empty address leaves a trailing slash, as in "TestAmp/5/", so the path keeps its
        // three parts.
        DocPath path(model + "/" + QString::number(no) + "/" + mac);
        EXPECT_EQ(list->GetList(&DocGuid::DeviceCandidates, path.record(), &found), S_OK);
        QStringList ids;
        for (ULONG i = 0; i < found.count; ++i)
            ids << guidToString(found.items[i].id);
        freeDevRecords(&found);
        return ids;
    }

    // What a look at every device's record finds, in the device list's order.
    QStringList scanned(const QString& model, WORD no, const QString& mac)
    {
        tagKXDEVS all{};
        DocPath none("");
        EXPECT_EQ(list->GetList(&DocGuid::Device, none.record(), &all), S_OK);
        QStringList ids;
        for (ULONG i = 0; i < all.count; ++i) {
            const tagKXDEV& r = all.items[i];
            // Case folding here covers more than ASCII: the Kelvin sign equals "k" and "Ä" equals
            // "ä". The indexed answer has to agree with that.
            const bool sameAddress = QStringView(wideToString(r.mac)).compare(mac, Qt::CaseInsensitive) == 0
                                     && QStringView(wideToString(r.desc)).compare(model, Qt::CaseInsensitive) == 0;
            if (r.no == no || sameAddress)
                ids << guidToString(r.id);
        }
        freeDevRecords(&all);
        return ids;
    }
};

} // namespace

TEST_F(DeviceCandidates, AnswerAsAScanOfEveryDeviceThroughEveryChange)
{
    // U+212A is a letter outside ASCII whose folded form is the ASCII "k", so lowering ASCII
    // letters alone would not match the two.
    const QString kelvin = QString(QChar(0x212A));
    add(1, "TestAmp", "02:00:00:00:00:0A", 5);
    add(2, "TestAmp", "02:00:00:00:00:0a", 5);             // both duplicates of 1, in another case
    add(3, "TestRLQ", "02:00:00:00:00:0A", 9);             // 1's address on another model
    add(4, "TestAmp", kelvin, 11);                         // folds to "k"
    ASSERT_EQ(insertDevice(deviceId(5), "TestAmp"), S_OK); // unbound, number 7

    // The devices are cleared between writing and reading, so what is found afterwards was entered
    // by the reading and not left over.
    const auto writeAndReadBack = [this] {
        QDomDocument document;
        QDomElement map = document.createElement("DeviceMap");
        document.appendChild(map);
        ASSERT_EQ(devs().writeXml(map), S_OK);
        devs().clear();
        ASSERT_EQ(devs().readXml(map), S_OK);
    };
    // The steps build on each other and their order matters: device 2 must be removed before it is
    // inserted again, and device 3 is unbound before it is bound with number 300.
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"as inserted", [] {}},
        {"renumbered", [&] { identify(1, "02:00:00:00:00:0A", 9); }},
        {"an address changed", [&] { identify(2, "02:00:00:00:00:0B", 5); }},
        {"an address beyond ASCII made ASCII", [&] { identify(4, "K", 11); }},
        {"an address made beyond ASCII", [&] { identify(3, QString::fromUtf8("02:00:00:00:00:0\xc3\x84"), 9); }},
        {"a device removed",
         [&] { ASSERT_EQ(devs().Remove(&DocGuid::Device, deviceId(2).toLower(), nullptr, nullptr), S_OK); }},
        {"inserted again with another's identity", [&] { add(2, "TestAmp", "02:00:00:00:00:0a", 9); }},
        {"written and read back", writeAndReadBack},
        {"every offline device unbound",
         [&] {
             DocPath none("");
             KXRecordArea record{};
             ASSERT_EQ(list->Set(&DocGuid::UnbindOffline, none.record(), record.bytes), S_OK);
         }},
        {"bound again", [&] { identify(3, "02:00:00:00:00:0a", 300); }},
        {"every device deleted", [&] { devs().clear(); }},
    };
    // The addresses include both cases of one address, the empty one of an unbound device, both
    // spellings of "k", and a lower-case "ä" to meet the "Ä" that device 3 is given in a later
    // step.
    const QStringList macs = {"02:00:00:00:00:0a",
                              "02:00:00:00:00:0A",
                              "02:00:00:00:00:0B",
                              "",
                              "k",
                              kelvin,
                              QString::fromUtf8("02:00:00:00:00:0\xc3\xa4")};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // An ASSERT inside a step only leaves that step's function; this check ends the test
        // instead of comparing answers on a half-made change.
        ASSERT_NO_FATAL_FAILURE(step.change());
        for (const char* model : {"TestAmp", "testamp", "TestRLQ"}) {
            // 7 is the number of a freshly inserted device, and 300 belongs to no device until the
            // "bound again" step.
            for (WORD no : {WORD(5), WORD(7), WORD(9), WORD(300)}) {
                for (const QString& mac : macs) {
                    SCOPED_TRACE(QString("%1/%2/%3").arg(model).arg(no).arg(mac).toStdString());
                    // The order is compared as well as the content. After the first step,
                    // TestAmp/9/02:00:00:00:00:0A must give devices 1 and 2 by address and model,
                    // and device 3 by its number.
                    EXPECT_EQ(candidates(model, no, mac), scanned(model, no, mac));
                }
            }
        }
    }
}
