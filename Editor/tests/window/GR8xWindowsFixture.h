#pragma once
// A GR8x in the simulator, online, in the windows of its shipped forms: the
// amplifier view, the group view of its ui type, and the speaker processor's component form (Speaker A:
// memory 3, component 2) as the signal path view opens it.

#include "WindowOnlineFixture.h"

#include <SimModel.h>

#include <QDir>
#include <QFile>

class GR8xWindows : public WindowOnline {
protected:
    static constexpr const char* kSpeaker = "Speaker Processor  1 Way";
    static constexpr quint8 kMemory = 3;
    static constexpr WORD kComponent = 2;

    QString simulatedModel() const override { return QStringLiteral("GR8x"); }
    int simulatedDevices() const override { return 1; }
    void addDescriptions() override
    {
        const QString shipped = QString::fromUtf8(TARNEL_SHIPPED_APPDIR);
        copyDescriptions(QDir(shipped + "/Devices"));
        const QString form = QStringLiteral("UI/SpkProc/%1.ui").arg(QString::fromLatin1(kSpeaker));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("app/UI/SpkProc")));
        QFile::remove(dir.filePath("app/" + form));
        ASSERT_TRUE(QFile::copy(shipped + "/" + form, dir.filePath("app/" + form)));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("app/UI/Amp")));
        QFile::remove(dir.filePath("app/UI/Amp/GR8x.ui"));
        ASSERT_TRUE(QFile::copy(shipped + "/UI/Amp/GR8x.ui", dir.filePath("app/UI/Amp/GR8x.ui")));
        // The group view of the model's ui type.
        ASSERT_TRUE(QDir().mkpath(dir.filePath("app/UI/Gp")));
        QFile::remove(dir.filePath("app/UI/Gp/1.ui"));
        ASSERT_TRUE(QFile::copy(shipped + "/UI/Gp/1.ui", dir.filePath("app/UI/Gp/1.ui")));
    }

    // The model's own device: a change of a setting it keeps in two
    // parameters sets both.
    void shapeProfile(int n, SimDeviceProfile& profile) override
    {
        SimModel model;
        QString error;
        ASSERT_TRUE(SimModel::load(simulatedModel(), model, error)) << qPrintable(error);
        profile.mirrors = model.profile(n, profile.address).mirrors;
    }

    // A parameter as the simulator addresses it: the unit word (the memory
    // in its high byte), the component, then the element, x, y and
    // parameter words and the index.
    static QByteArray wireAddress(quint8 memory, const KXPRM_ID& id)
    {
        QByteArray address = QByteArray(1, char(memory)) + '\0';
        for (int shift = 24; shift >= 0; shift -= 8)
            address += char((DWORD(id.cpt) >> shift) & 0xFF);
        for (const quint16 word : {id.elm, id.x, id.y, id.prm})
            address += char(word >> 8) + QByteArray(1, char(word & 0xFF));
        for (int shift = 24; shift >= 0; shift -= 8)
            address += char((id.index >> shift) & 0xFF);
        return address;
    }
    // One of the speaker processor, its component number given or not.
    static QByteArray speakerAddress(KXPRM_ID id)
    {
        id.cpt = kComponent;
        return wireAddress(kMemory, id);
    }
    QByteArray simBytes(const KXPRM_ID& id) const { return sim.parameterValue(0, speakerAddress(id)).second; }

    // The device online and its amplifier's path; empty when it has none.
    QString goOnlineToAmp()
    {
        goOnline(devices[0]);
        KXAmpData amps;
        EXPECT_TRUE(mng->getAmpList(devices[0], amps));
        return amps.count() == 0 ? QString() : appendPath(devices[0], guidToString(amps.items()[0].id));
    }
    // The amplifier view shown, with the device online.
    CWidgetMng* openAmpView()
    {
        const QString amp = goOnlineToAmp();
        KXAmpInfo record;
        if (amp.isEmpty() || !mng->getAmp(amp, record.record()))
            return nullptr;
        windows.push_back(std::make_unique<CWidgetMng>(mng, amp, *record.record(), EDITOR_AMP_DETAIL));
        CWidgetMng* window = windows.back().get();
        window->window()->show();
        return window->formWidget() ? window : nullptr;
    }
    // The memory of the speaker processor, its path, and its window shown,
    // with the device online.
    CWidgetMng* openSpeaker()
    {
        const QString amp = goOnlineToAmp();
        if (amp.isEmpty())
            return nullptr;
        speakerMemory = amp + "/" + QString::number(kMemory);
        speakerPath = speakerMemory + "/" + QString::number(kComponent);
        KXCptInfo component;
        EXPECT_TRUE(mng->getCpt(speakerPath, component));
        EXPECT_EQ(wideToString(component.record()->name), kSpeaker);
        windows.push_back(std::make_unique<CWidgetMng>(mng, speakerPath, *component.record(), EDITOR_CPT));
        CWidgetMng* window = windows.back().get();
        window->window()->show();
        return window;
    }

    QString speakerMemory;
    QString speakerPath;
};
