#include "AlertTestSupport.h"

#include "ChunkFile.h"
#include "TestDatabases.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <cstring>

QByteArray alertModelDescription(const char* model, const char* group, const char* series, int gpiOutputs)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n <Dev model=\"";
    text += model;
    text += "\" version=\"V1.0\" type=\"Slave\" ch=\"2\" series=\"";
    text += series;
    text += "\" alert=\"";
    text += group;
    text += "\" alertext=\"ax";
    text += group;
    text += "\"/>\n";
    if (gpiOutputs > 0)
        text += " <GPI inputs=\"2\" outputs=\"" + QByteArray::number(gpiOutputs) + "\"/>\n";
    text += " <Mems>\n  <Mem id=\"2\" storage=\"dev\" role=\"0\" alert=\"1\" linkmax=\"0\" label=\"Amp Status\" "
            "safe=\"0\">\n   <Cpt type=\"built_in\" db=\"GRx_Status\" cpt=\"GRx Status\" label=\"Status\" "
            "library=\"0\" link=\"0\" uid=\"1\"/>\n  </Mem>\n </Mems>\n</DeviceDescription>\n";
    return text;
}

QByteArray alertListFile(const QList<AlertListEntry>& entries)
{
    QByteArray records;
    for (const AlertListEntry& e : entries) {
        QByteArray r(148, '\0');
        putBigEndian32(r.data(), e.id);
        putBigEndian16(r.data() + 10, e.type);
        putBigEndian16(r.data() + 12, e.fault);
        std::memcpy(r.data() + 16, e.name.constData(), size_t(qMin(e.name.size(), qsizetype(36))));
        putBigEndian16(r.data() + 72, e.kind);
        if (!e.element.isEmpty()) {
            putBigEndian16(r.data() + 92, 1);
            r[94] = char(e.memory);
            putBigEndian32(r.data() + 96, e.component);
            std::memcpy(r.data() + 100, e.element.constData(), size_t(e.element.size()));
            std::memcpy(r.data() + 124, e.parameter.constData(), size_t(e.parameter.size()));
        }
        records += r;
    }
    const QByteArray inner = chunkHeader("_ALRT_DS_INFO_", quint32(entries.size()), 148) + records;
    return chunkHeader("_ALRT_DS_", 1, quint32(inner.size())) + inner;
}

QList<AlertListEntry> groupOneEntries()
{
    return {
        {100, "Protection \xe9", 0, 1, 1, 0, 0, {}, {}},
        {200, "Fan failure", 1, 2, 0, 2, 1, "Fan", "FailureStatus"},
        {300, "Missing element", 2, 3, 1, 2, 1, "NoSuchElement", "FailureStatus"},
        {500, "Line voltage", 5, 3, 0, 0, 0, {}, {}},
        {600, "Attenuation", 6, 4, 1, 0, 0, {}, {}},
    };
}

void AlertFixture::SetUp()
{
    AppDocFixture::SetUp();
    if (HasFatalFailure())
        return;
    QFile description(appDir + QStringLiteral("/Devices/AlertAmp"));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    description.write(alertModelDescription("AlertAmp", "1", "GRx", 0));
    description.close();
    ASSERT_EQ(runRegsvr({QStringLiteral("/s"), testLibraryPath("GRx_Status")}), 0);
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"), QStringLiteral("AlertAmp"));
    addAmp(deviceId(1), ampId(1), QStringLiteral("AlertAmp"));
    ampKey = deviceId(1) + QLatin1Char('/') + ampId(1);
    core.emplace();
    ASSERT_TRUE(core->setDocument(&*document));
    KXAmpInfo amp;
    ASSERT_TRUE(
        core->items().add(QStringLiteral("1"), ampKey, *amp.record(), QStringLiteral("GRx"), {QStringLiteral("2")}));
    core->setExportExtension(QStringLiteral("1"), QStringLiteral(".ax1"));
    tree.emplace();
    AlertSetupCore::initAlertList(&*tree);
}

void AlertFixture::TearDown()
{
    tree.reset();
    core.reset();
    AppDocFixture::TearDown();
}

void AlertFixture::writeList(const QString& group, const QByteArray& bytes)
{
    QFile file(appDir + QStringLiteral("/Devices/alert") + group + QStringLiteral(".LST"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void AlertFixture::fillGroupOne()
{
    writeList(QStringLiteral("1"), alertListFile(groupOneEntries()));
    ASSERT_TRUE(core->fillAlertList(QStringLiteral("1"), &*tree));
}

void AlertFixture::answerNextBox()
{
    QTimer::singleShot(0, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxTexts.append(box->text());
            box->done(0);
        }
    });
}
