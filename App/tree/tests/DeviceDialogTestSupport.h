#pragma once
// The device dialogs against the whole document and the tree model: device
// models authored for them beside the tree model's own (an RLQ master with
// the range 1-127, a WOP3 master that declares two ID groups, slaves of those
// groups, the default-range slave and the carded slave), the hexadecimal ID
// preference, and a modal dialog answered from inside its exec().

#include "AppGuids.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "TreeModelTestSupport.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace DialogModels {
// Master, series RLQ, the range 1 to 127.
inline const QString rlq = QStringLiteral("TreeRLQ4");
// Master, series WOP3; declares the groups below.
inline const QString wop3 = QStringLiteral("TreeWOP3");
// Slave of the group 1 to 32.
inline const QString grouped = QStringLiteral("TreeGrouped");
// Slave of the group 1 to 2: amp IDs 0 and 1.
inline const QString duo = QStringLiteral("TreeDuo");
} // namespace DialogModels

class DeviceDialogFixture : public TreeModelFixture {
protected:
    void SetUp() override
    {
        TreeModelFixture::SetUp();
        if (HasFatalFailure())
            return;
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n";
        const QList<std::pair<QString, QByteArray>> files = {
            {DialogModels::rlq, "<Dev model=\"TreeRLQ4\" version=\"V1.0\" type=\"Master\" ch=\"4\" series=\"RLQ\"/>\n"},
            {DialogModels::wop3, "<Dev model=\"TreeWOP3\" version=\"V1.0\" type=\"Master\" ch=\"0\" series=\"WOP3\"/>\n"
                                 "<Slave type=\"Group32\" label=\"G\" idmin=\"1\" idmax=\"32\"/>\n"
                                 "<Slave type=\"Group2\" label=\"D\" idmin=\"1\" idmax=\"2\"/>\n"},
            {DialogModels::grouped,
             "<Dev model=\"TreeGrouped\" version=\"V1.0\" type=\"Slave\" ch=\"2\" series=\"Hy\"/>\n"
             "<Master type=\"Group32\"/>\n"},
            {DialogModels::duo, "<Dev model=\"TreeDuo\" version=\"V1.0\" type=\"Slave\" ch=\"2\" series=\"Hy\"/>\n"
                                "<Master type=\"Group2\"/>\n"},
        };
        for (const auto& [name, body] : files) {
            QFile file(appDir + QStringLiteral("/Devices/") + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(head + body + "</DeviceDescription>\n");
        }
        addArea(areaGuid(1), QStringLiteral("Hall"));
    }

    // The model attached with everything inserted so far.
    void attach()
    {
        discard();
        ASSERT_TRUE(attachModel());
    }

    // Brings the model up to date with what was written since.
    void catchUp() { deliver(); }

    IUnknown* doc() { return static_cast<IKXClientServices*>(&*document); }

    void setState(const QString& path, DWORD state)
    {
        KXStrInfo where(path);
        KXRecordArea record{};
        std::memcpy(record.bytes, &state, sizeof state);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, where.record(), record.bytes));
    }

    // The device's number and label in the document.
    std::pair<WORD, QString> readDevice(const QString& id)
    {
        KXStrInfo path(id);
        KXDevInfo device;
        EXPECT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
        return {device.record()->no, wideToString(device.record()->label)};
    }

    // The amp's stored number in the document.
    WORD readAmp(const QString& path)
    {
        KXStrInfo where(path);
        KXAmpInfo amp;
        EXPECT_TRUE(getDocRecord(list.get(), &DocGuid::Amplifier, where.record(), amp.record()));
        return amp.record()->no;
    }

    // The device's amps in the document as "label=stored number", sorted.
    QStringList storedAmps(const QString& device)
    {
        KXStrInfo path(device);
        KXAmpData amps;
        EXPECT_TRUE(getDocRecords(list.get(), &DocGuid::Amplifier, path.record(), amps.list()));
        QStringList stored;
        for (ULONG i = 0; i < amps.count(); ++i)
            stored << wideToString(amps.items()[i].label) + QLatin1Char('=') + QString::number(amps.items()[i].no);
        stored.sort();
        return stored;
    }

    static QString areaKey() { return guidToString(areaGuid(1)); }
};

// Runs act; the first modal dialog of type D that opens meanwhile gets
// answer, once.
template <typename D>
void answering(const std::function<void(D&)>& answer, const std::function<void()>& act)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&poll, &answer] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            poll.stop();
            answer(*dialog);
        }
    });
    poll.start(0);
    act();
}
