#pragma once
// The RLQ series' synchronisation against a simulated RLQ device with two
// units (the device itself and one amplifier), both Offline, holding the
// label the project holds and the element presets of both sides.

#include "OnlineFixture.h"

#include <DevSeqOnlineRLQ.h>
#include <DevSeqOnlineWire.h>

namespace rlqseq {

const QString kRlqModel = QStringLiteral("RLQ-8D");
const QString kRlqAmpModel = QStringLiteral("RLQ-AMP");

const char kRlqLabelId[] = "1/0/0/0/1/0";
const char kRlqInputSelectId[] = "1/0/0/0/6/0";
const char kRlqDantePrefId[] = "1/0/0/0/7/0";

// Both units' memories: the two setup memories and one of no kind, whose
// elements take part as well. Flags 1 and 2 count when the project wins (read,
// write), 4 and 8 when the devices do.
const char kRlqMemories[] = R"(
  <Mem id="0" label="Device Setup">
    <ElmStore elm="1/15" store="1" sync="1"/>
    <ElmStore elm="1/16" store="1" sync="1"/>
    <ElmStore elm="1/17" store="1" sync="2"/>
  </Mem>
  <Mem id="2" label="Amp Control">
    <ElmStore elm="1/10" store="1" sync="2"/>
    <ElmStore elm="1/11" store="1" sync="4"/>
    <ElmStore elm="1/12" store="1" sync="8"/>
  </Mem>
  <Mem id="3">
    <ElmStore elm="7/1" store="1" sync="3"/>
    <ElmStore elm="7/2" store="1" sync="12"/>
  </Mem>
)";

// The device unit's description (its memories are those of its own
// amplifier) holds the device settings too.
const char kRlqDeviceSettings[] = R"(
  <Prm id="devSetupLabel" mem="0" address="1/0/0/0/1/0"/>
  <Prm id="devSetupInputSelect" mem="0" address="1/0/0/0/6/0"/>
  <Prm id="devSetupDantePref" mem="0" address="1/0/0/0/7/0"/>
)";

inline QByteArray rlqDescription(const char* settings)
{
    return QByteArray("<Device>\n  <Dev evtmax=\"0\"/>") + settings + kRlqMemories + "</Device>";
}

// The progress of every step of a transfer in either direction.
const QList<quint32> kRlqProgress{10, 20, 30, 40, 50, 54, 59, 63, 68, 72, 77, 81, 86, 90, 95};

// The element presets of both units, "memory/element" by sub-mode group.
const QStringList kRlqProjectWinsWrites{"0/1/17", "2/1/10", "3/7/1"};
const QStringList kRlqProjectWinsReads{"0/1/15", "0/1/16"};
const QStringList kRlqDevicesWinWrites{"2/1/12"};
const QStringList kRlqDevicesWinReads{"2/1/11", "3/7/2"};

// A parameter record the spread wrote: path after the manager, type, value.
struct RlqParameterWrite {
    QString path;
    DWORD type = 0;
    qint16 value = 0;
    // How many final results had been posted when it was written.
    int finals = 0;
};

inline QString rlqElementRequest(const SimRecord& record)
{
    const SimBlock& b = record.blocks.at(0);
    return QStringLiteral("%1 %2 %3/%4")
        .arg(record.command == kSimChange ? QStringLiteral("set") : QStringLiteral("get"))
        .arg(b.at(0).toU32(), 4, 16, QLatin1Char('0'))
        .arg(b.at(1).toU32())
        .arg(b.at(2).toU32());
}

} // namespace rlqseq

using namespace rlqseq;

class OnlineRlqTest : public OnlineSequenceTest {
protected:
    void SetUp() override
    {
        OnlineSequenceTest::SetUp();
        ASSERT_TRUE(
            writeFile(dir.filePath(QStringLiteral("app/Devices/") + kRlqModel), rlqDescription(kRlqDeviceSettings)));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("app/Devices/") + kRlqAmpModel), rlqDescription("")));
        // The spread's reads and writes of the project: the amplifier's model
        // text, and the channel setting of memory 2 read with every part.
        online.getOverride = [this](const GUID& type, const QString& path, void* out) -> std::optional<HRESULT> {
            const QString rest = path.section(QLatin1Char('/'), 1);
            if (type == TransGuid::Amplifier && ampModels.contains(rest)) {
                auto* amp = static_cast<tagKXAMP*>(out);
                amp->label = toWideString(online.ampLabels.value(rest));
                amp->desc = toWideString(ampModels.value(rest));
                return S_OK;
            }
            if (type == onlinedoc::kParameterType && static_cast<tagKXPRM*>(out)->select == 255) {
                if (!channelSettings.contains(rest))
                    return E_FAIL;
                KXPRM_VAL& value = static_cast<tagKXPRM*>(out)->vals[kxPrmValueSlot];
                value.type = KXPrmType::Int16;
                value.value.i16 = SHORT(channelSettings.value(rest));
                return S_OK;
            }
            return std::nullopt;
        };
        online.setOverride = [this](const GUID& type, const QString& path, const void* in) -> std::optional<HRESULT> {
            if (type != onlinedoc::kParameterType)
                return std::nullopt;
            const KXPRM_VAL& value = static_cast<const tagKXPRM*>(in)->vals[kxPrmValueSlot];
            int finals = 0;
            for (const FakeDocument::Note& n : results())
                finals += n.result != DevSeqBase::kInProgress ? 1 : 0;
            parameterWrites.append({path.section(QLatin1Char('/'), 1), value.type, value.value.i16, finals});
            return S_OK;
        };
    }

    // The RLQ device and its amplifier, both Offline, holding the label the
    // project holds and the element presets of both sides; files are the
    // device's current-data files.
    void startRlqDevice(const QMap<QString, QByteArray>& files = {})
    {
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
        profile.identity = {{QStringLiteral("DNAME"), kRlqModel},
                            {QStringLiteral("DLABEL"), QStringLiteral("Stage")},
                            {QStringLiteral("DEVID"), QStringLiteral("7")},
                            {QStringLiteral("AMPNO"), QStringLiteral("0")},
                            {QStringLiteral("AMPNAME"), kRlqAmpModel}};
        profile.files = files;
        DevExistInfo amp;
        amp.ampName = kRlqAmpModel;
        amp.ampLabel = QStringLiteral("Amp 2");
        startUnits(profile, amp);
        if (HasFatalFailure())
            return;
        doc.devices[0].no = 7;
        sim.setParameterValue(0, simAddress(0x0000, kRlqLabelId), 0x0301, textBytes(doc.devices.at(0).label));
        makeMemoryFolders({QStringLiteral("0"), QStringLiteral("2")});
        seedElementPresets();
        use<DevSeqOnlineRLQ>(RequestCode::OnlineRlq);
        doc.notes.clear();
    }

    GUID goRlq(const QString& request, const GUID& guid = newGuid())
    {
        return goOnline<DSDOnlineDirRLQ>(request, RequestCode::OnlineRlq, guid);
    }
    FakeDocument::Note runRlq(const QString& request) { return run<DSDOnlineDirRLQ>(request, RequestCode::OnlineRlq); }

    [[nodiscard]] QList<quint32> progress() const
    {
        QList<quint32> out;
        for (const FakeDocument::Note& n : results()) {
            if (n.result == DevSeqBase::kInProgress)
                out.append(n.progress);
        }
        return out;
    }

    // The modes of every sync-mode command, in order.
    [[nodiscard]] QList<quint32> syncModes() const
    {
        QList<quint32> out;
        for (const SimRequest& r : sent(0x00, 0x04))
            out.append(r.record.blocks.at(0).at(1).toU32());
        return out;
    }

    // Parameter writes (answered changes) of one setting of the device unit.
    [[nodiscard]] int settingWrites(const char* id) const
    {
        const QByteArray address = simAddress(0x0000, id);
        int count = 0;
        for (const SimRequest& r : sent(0x01, 0x00)) {
            QByteArray key;
            for (int i = 0; i < 7 && i < r.record.blocks.at(0).size(); ++i)
                key += r.record.blocks.at(0).at(i).value;
            count += r.record.command == kSimChange && key == address ? 1 : 0;
        }
        return count;
    }

    [[nodiscard]] QStringList elementRequests() const
    {
        QStringList out;
        for (const SimRequest& r : sent(0x01, 0x00)) {
            if (SimElementStore::matches(r.record))
                out.append(rlqElementRequest(r.record));
        }
        return out;
    }

    // The unit address of a memory of a unit.
    [[nodiscard]] static quint16 unitOf(const QString& key, quint16 memory)
    {
        return quint16((memory << 8) | (key == kMainKey ? 0 : kAmpIndex));
    }

    void setDevicePreset(quint16 unit, quint32 memory, quint16 element, const QByteArray& bytes)
    {
        sim.editDevice(0, [&](SimDevice& d) { d.elements().setPreset(unit, memory, element, bytes); });
    }
    [[nodiscard]] QByteArray devicePreset(quint16 unit, quint32 memory, quint16 element)
    {
        QByteArray bytes;
        sim.editDevice(0, [&](SimDevice& d) { bytes = d.elements().preset(unit, memory, element); });
        return bytes;
    }
    void refuseElement(quint16 unit, quint32 memory, quint16 element)
    {
        sim.editDevice(0, [&](SimDevice& d) { d.elements().refuse(unit, memory, element); });
    }

    // Presets of every element: the project's for writing, the devices' for reading.
    void seedElementPresets()
    {
        for (const QString& key : {kMainKey, kAmpKey}) {
            for (const QString& element : kRlqProjectWinsWrites + kRlqDevicesWinWrites)
                online.elementPresets.insert(unitPath(key) + QLatin1Char('/') + element, projectPreset(key, element));
            for (const QString& element : kRlqProjectWinsReads + kRlqDevicesWinReads) {
                const QStringList parts = element.split(QLatin1Char('/'));
                setDevicePreset(unitOf(key, quint16(parts.at(0).toUInt())), parts.at(1).toUInt(),
                                quint16(parts.at(2).toUInt()), devicePresetText(key, element));
            }
        }
    }
    [[nodiscard]] static QByteArray projectPreset(const QString& key, const QString& element)
    {
        return QStringLiteral("project %1 %2").arg(key.left(3), element).toLatin1();
    }
    [[nodiscard]] static QByteArray devicePresetText(const QString& key, const QString& element)
    {
        return QStringLiteral("device %1 %2").arg(key.left(3), element).toLatin1();
    }

    [[nodiscard]] QString unitPath(const QString& key) const { return device->guidString() + QLatin1Char('/') + key; }
    using OnlineSequenceTest::unitPath;

    // The amplifier model texts by unit key, and the channel settings (memory
    // 2, 1/7/0/0/0/0) by "unit key/2/id".
    QMap<QString, QString> ampModels;
    QMap<QString, qint16> channelSettings;
    QList<RlqParameterWrite> parameterWrites;
};
