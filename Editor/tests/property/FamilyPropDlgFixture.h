#pragma once
// The family property dialogs on the shipped document through the real
// editor manager: amplifiers of the shipped descriptions and of the tests'
// own (families/), each dialog opened by the "AmpProp" request, so device
// states and preferences reach it as the document and the editor manager
// deliver them. Timers are fired by hand.

#include "../window/WindowDocFixture.h"

#include "ManualDialogTimer.h"
#include "MyMessageBox.h"
#include "PropDlg.h"
#include "PropertyMng.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace familytest {

const QString kHy = QStringLiteral("{D2000000-0000-4000-8000-000000000001}");
const QString kLmz = QStringLiteral("{D2000000-0000-4000-8000-000000000002}");
const QString kQn = QStringLiteral("{D2000000-0000-4000-8000-000000000003}");
const QString kDw = QStringLiteral("{D2000000-0000-4000-8000-000000000004}");
const QString kFj = QStringLiteral("{D2000000-0000-4000-8000-000000000005}");
const QString kOther = QStringLiteral("{D2000000-0000-4000-8000-000000000006}");
const QString kRlq4 = QStringLiteral("{D2000000-0000-4000-8000-000000000008}");
const QString kRlq8D = QStringLiteral("{D2000000-0000-4000-8000-000000000009}");
const QString kGr2 = QStringLiteral("{D2000000-0000-4000-8000-000000000012}");
const QString kGr6 = QStringLiteral("{D2000000-0000-4000-8000-000000000016}");
const QString kGr8 = QStringLiteral("{D2000000-0000-4000-8000-000000000018}");

constexpr DWORD kOnline = 3;
// Deeper than any dialog's nesting of widgets with layouts.
constexpr int kLayoutDepth = 16;
constexpr DWORD kOffline = 1;

struct Family {
    const char* model;
    QString device;
};

const Family kFamilies[] = {
    {"H7y", kHy},    {"LM9031Z", kLmz},  {"QN500", kQn}, {"DWTest", kDw}, {"FJTest", kFj},
    {"RLQ4", kRlq4}, {"RLQ8-D", kRlq8D}, {"GR2x", kGr2}, {"GR6x", kGr6},  {"GR8x", kGr8},
};

inline void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        QFile::remove(to + "/" + name);
        ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << qPrintable(name);
    }
}

class FamilyPropDlgs : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        const QString app = dir.filePath("app");
        copyFolder(QString::fromUtf8(TARNEL_SHIPPED_APPDIR) + "/Devices", app + "/Devices");
        copyFolder(QString::fromUtf8(TARNEL_PROP_FAMILIES) + "/Devices", app + "/Devices");
        qputenv("TARNEL_APPDIR", app.toLocal8Bit());
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        ASSERT_EQ(runRegsvr({QStringLiteral("/s"), testLibraryPath("PropFamilies")}), 0);
        registerServer(TARNEL_DOC_SERVER);
        startDocument();
        pm = mng->propertyManager();
        ASSERT_NE(pm, nullptr);
        for (const Family& family : kFamilies)
            ASSERT_EQ(addDevice(family.device, QString::fromLatin1(family.model)), S_OK) << family.model;
        ASSERT_EQ(addDevice(kOther, QStringLiteral("H7y")), S_OK);
    }

    HRESULT addDevice(const QString& id, const QString& model, const QString& label = QString())
    {
        KXDevInfo device;
        stringToGuid(id, device.record()->id);
        device.setLabel(label.isNull() ? model : label);
        device.record()->desc = toWideString(model);
        return insertInWrite(DocGuid::Device, id, device.record(), sizeof(tagKXDEV));
    }
    QString ampPath(const QString& device)
    {
        KXAmpData amps;
        EXPECT_TRUE(mng->getAmpList(device, amps));
        return amps.count() > 0 ? appendPath(device, guidToString(amps.items()[0].id)) : QString();
    }
    // The "AmpProp" request as the tree sends it, and the events it posts.
    // The dialog the manager chose gets timers the test fires (before any
    // change could start one).
    template <class Dialog>
    Dialog* open(const QString& device, int page = 0)
    {
        mng->openEditor(QStringLiteral("AmpProp"), ampPath(device), 0, page);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        const auto found = pm->entries().constFind(ampPath(device).toUpper());
        if (found == pm->entries().constEnd() || !found->dialog)
            return nullptr;
        if (!timed.contains(found->dialog)) {
            timed.insert(found->dialog);
            found->dialog->setTimerFactory([this](QObject* owner) {
                auto* timer = new ManualTimer(owner);
                timers.push_back(timer);
                return timer;
            });
        }
        return dynamic_cast<Dialog*>(found->dialog);
    }
    // The amplifier's state as the Translator writes it (a one-amplifier
    // model's amplifier is the null one).
    void setState(const QString& device, DWORD state)
    {
        ASSERT_EQ(ampPath(device), ampOf(device));
        setAmpState(device, state);
        QCoreApplication::sendPostedEvents();
    }
    // The project preference as the document hands the editor a change.
    void setPreference(const GUID& key, DWORD value)
    {
        tagKXPREFERENCE pref{};
        pref.kind = key;
        pref.value.type = KXPrmType::UInt32;
        pref.value.value.u32 = value;
        tagKXPREFERENCES prefs{1, &pref};
        ASSERT_EQ(mng->notify(&DocGuid::MeterPreferences, DocPath(QString()).record(), int(kxPrefRecordSize), &prefs),
                  S_OK);
        QCoreApplication::sendPostedEvents();
    }
    // A parameter by its binding text, as the document keeps it.
    int read(const QString& device, const char* binding)
    {
        PrmBinding b;
        KXPrmInfo record;
        EXPECT_TRUE(CPropDlg::parseBindingText(QString::fromLatin1(binding), b));
        EXPECT_TRUE(CPropDlg::prmFromAddress(b.address, b.prmIdHead, record.record()->id));
        record.record()->id = CPropDlg::documentPrmId(record.record()->id);
        record.record()->select = 0x1FF;
        EXPECT_TRUE(mng->getPrm(ampPath(device) + "/" + QString::number(b.prmNo), record.record())) << binding;
        return CPropDlg::prmValToInt(record.record()->vals[kxPrmValueSlot]);
    }
    void write(const QString& device, const char* binding, int value)
    {
        PrmBinding b;
        KXPrmInfo record;
        ASSERT_TRUE(CPropDlg::parseBindingText(QString::fromLatin1(binding), b));
        ASSERT_TRUE(CPropDlg::prmFromAddress(b.address, b.prmIdHead, record.record()->id));
        record.record()->id = CPropDlg::documentPrmId(record.record()->id);
        record.record()->select = 0x1FF;
        ASSERT_TRUE(mng->getPrm(ampPath(device) + "/" + QString::number(b.prmNo), record.record())) << binding;
        record.record()->vals[kxPrmValueSlot] =
            CPropDlg::intToPrmVal(int(record.record()->vals[kxPrmValueSlot].type), value);
        record.record()->select = 0x10;
        mng->setPrm(ampPath(device) + "/" + QString::number(b.prmNo), record.record(), true);
        QCoreApplication::sendPostedEvents();
    }
    // Answers the next message box with the button of `code`; `asked` tells
    // whether one came.
    static void answerNextBox(int code, bool* asked)
    {
        *asked = false;
        QTimer::singleShot(0, [code, asked] {
            if (auto* box = qobject_cast<MyMessageBox*>(QApplication::activeModalWidget())) {
                *asked = true;
                box->codedButton(code)->click();
            }
        });
    }
    static QList<QRadioButton*> radios(QWidget* group) { return group->findChildren<QRadioButton*>(); }
    static bool allEnabled(QWidget* group, bool enabled)
    {
        const QList<QRadioButton*> buttons = radios(group);
        return buttons.size() == 3 && std::all_of(buttons.begin(), buttons.end(), [&](QRadioButton* b) {
                   return b->isEnabled() == enabled;
               });
    }
    bool anyPending() const
    {
        return std::any_of(timers.begin(), timers.end(), [](const QPointer<ManualTimer>& t) { return t && t->active; });
    }
    void grabPages(CPropDlg* dialog, QTabWidget* tabs, const QString& stem)
    {
        const QString folder = QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        dialog->show();
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            // A size change climbs one nested layout per round of posted
            // events: the window takes the size the loaded values need.
            for (int round = 0; round < kLayoutDepth; ++round)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_TRUE(dialog->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, stem).arg(page)));
        }
        tabs->setCurrentIndex(0);
    }

    CPropertyMng* pm = nullptr;
    std::vector<QPointer<ManualTimer>> timers;
    QSet<CPropDlg*> timed;
};

} // namespace familytest
