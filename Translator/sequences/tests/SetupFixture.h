#pragma once
// The setup sequences against one simulated device, whose model ("RLQ-8")
// has a description that gives every setup parameter: memory 1 for the
// device's own, memory 2 for an amplifier's.

#include "SeqFixture.h"

#include <DSDReceiveMsg.h>
#include <KXInfo.h>

#include <QDir>
#include <QFile>

namespace setup {

inline const QString kModel = QStringLiteral("RLQ-8");

// Unit address of memory 1 of the device itself (index 0).
constexpr quint16 kMainUnit = 0x0100;

inline const QString kFullDescription = QStringLiteral(
    "<Desc>\n"
    " <Prm id=\"devSetupLanguage\" mem=\"1\" address=\"10/2/0/0/7/0\"/>\n"
    " <Prm id=\"devSetupNetworkDhcpOn\" mem=\"1\" address=\"10/3/0/0/1/0\"/>\n"
    " <Prm id=\"devSetupNetworkIpAddress\" mem=\"1\" address=\"10/3/0/0/2/0\"/>\n"
    " <Prm id=\"devSetupNetworkSubnetMask\" mem=\"1\" address=\"10/3/0/0/3/0\"/>\n"
    " <Prm id=\"devSetupNetworkExDevCtrlPort\" mem=\"1\" address=\"10/3/0/0/4/0\"/>\n"
    " <Prm id=\"devSetupId\" mem=\"1\" address=\"10/1/0/0/1/0\"/>\n"
    " <Prm id=\"devSetupLabel\" mem=\"1\" address=\"10/1/0/0/2/0\"/>\n"
    " <Prm id=\"ampSetupLabel\" mem=\"2\" address=\"20/1/0/0/1/0\"/>\n"
    " <Prm id=\"ampSetupChLabel\" mem=\"2\" address=\"20/2/0/0/1/0\" x=\"4\" label=\"CH A/CH B/CH C/CH D\"/>\n"
    " <GPI inputs=\"4\" outputs=\"2\"/>\n"
    "</Desc>\n");

// The parameters of one block as "type:value" in hex.
inline QStringList wireOf(const SimBlock& block)
{
    QStringList out;
    for (const SimParam& p : block)
        out << QStringLiteral("%1:%2").arg(p.type, 2, 16, QLatin1Char('0')).arg(QString::fromLatin1(p.value.toHex()));
    return out;
}

// The address part of a block of memory 1 as wireOf shows it: unit, the six
// fields (field 6 given) and the format word.
inline QStringList addressWire(quint16 unit, quint32 f1, quint16 f2, quint16 f5, quint32 f6, quint16 format)
{
    const auto hex = [](quint64 v, int width) { return QStringLiteral("%1").arg(v, width * 2, 16, QLatin1Char('0')); };
    return {"02:" + hex(unit, 2), "04:" + hex(f1, 4), "02:" + hex(f2, 2),    "02:0000", "02:0000",
            "02:" + hex(f5, 2),   "04:" + hex(f6, 4), "02:" + hex(format, 2)};
}

// A reply message made by hand: a status and further parameters.
inline std::unique_ptr<DSDReceiveMsg> replyOf(bool timedOut, std::initializer_list<std::pair<quint8, quint32>> params)
{
    auto msg = std::make_unique<DSDReceiveMsg>();
    msg->timedOut = timedOut ? 1 : 0;
    for (const auto& [type, value] : params) {
        auto p = std::make_unique<ParameterData>();
        if (type == 0x80)
            p->setBlob("", 0);
        else if (type == 0x02)
            p->setUInt16(quint16(value));
        else
            p->setUInt32(value);
        msg->parameters.append(std::move(p));
    }
    return msg;
}

} // namespace setup

class SetupFixture : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        writeDescription(setup::kFullDescription);
        startDevice();
    }

    // Replaces the model's description (a folder at first) with the text.
    void writeDescription(const QString& text)
    {
        const QString path = dir.filePath(QStringLiteral("app/Devices/") + setup::kModel);
        QDir(path).removeRecursively();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // Every block of the requests of the class and sub-class, in order.
    [[nodiscard]] QList<SimBlock> blocksOf(quint16 commandClass, quint16 subClass, quint16 command = 0) const
    {
        QList<SimBlock> blocks;
        for (const SimRequest& r : sim.requests(0)) {
            if (r.record.commandClass == commandClass && r.record.subClass == subClass
                && (command == 0 || r.record.command == command))
                blocks += r.record.blocks;
        }
        return blocks;
    }

    // The result codes posted since the notes were cleared.
    [[nodiscard]] std::vector<quint32> resultCodes() const
    {
        std::vector<quint32> codes;
        for (const FakeDocument::Note& n : results())
            codes.push_back(n.result);
        return codes;
    }

    void refuse(const QByteArray& address, bool writes, bool reads)
    {
        sim.editDevice(0, [&](SimDevice& d) {
            if (writes)
                d.setup().refusedWrites.insert(address);
            if (reads)
                d.setup().refusedReads.insert(address);
        });
    }

    // Until a request runs and waits for its reply, then the transport's
    // time-outs, one per awaited reply.
    void timeOut(int replies = 1)
    {
        ASSERT_TRUE(pumpUntil([&] { return seq->isRunning(); }));
        tick(DeviceInterface::kTimeoutTicks * replies);
        ASSERT_TRUE(settle());
    }
};
