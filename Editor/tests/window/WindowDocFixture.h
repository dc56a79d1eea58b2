#pragma once
// Editor windows on the shipped document, made by class id, with the real
// databases, the fixture device descriptions and the editor server of this
// process on it. A deriving fixture decides where the devices come from.

#include "EditorDocFixture.h"
#include "EditorGuids.h"
#include "GuidPath.h"
#include "KXEditorInit.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "TestDatabases.h"
#include "TestPaths.h"
#include "UpdateGuard.h"
#include "WidgetMng.h"

#include "CustomRangeControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>

#include <cstring>
#include <memory>
#include <vector>

// The devices of the fixture form "GroupGainPanel.ui".
inline const QString kFormDev1 = QStringLiteral("{D0000000-0000-4000-8000-000000000001}");
inline const QString kFormDev2 = QStringLiteral("{D0000000-0000-4000-8000-000000000002}");
inline const QString kDocPanel = QStringLiteral("{9A000000-0000-4000-8000-000000000001}");
inline const QString kDocArea = QStringLiteral("{AE000000-0000-4000-8000-000000000001}");
// The built-in administrator.
inline const QString kDocAdmin = QString::fromLatin1(kxNullGuidText);
// The gain of the fixture model: memory 1, component 1, element 5, parameter 1.
inline constexpr KXPRM_ID kGain{1, 5, 0, 0, 1, 0, 0};

// A component form with one plain text on the component's gain.
inline const char* const kPlainComponentForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Cpt</class>
 <widget class="QWidget" name="Cpt">
  <property name="geometry"><rect><x>0</x><y>0</y><width>120</width><height>40</height></rect></property>
  <widget class="KXEValueText" name="gainText">
   <property name="geometry"><rect><x>10</x><y>10</y><width>70</width><height>16</height></rect></property>
   <property name="namedAddress"><string>_0_5_0_0_1_</string></property>
  </widget>
 </widget>
</ui>
)";

inline QString ampOf(const QString& device)
{
    return device + "/" + kxNullGuidText;
}

class WindowDocFixture : public EditorOnDocument {
protected:
    // The application folder with the fixture descriptions, the databases
    // and the document server, registered; then `servers` as well.
    void prepare(const QStringList& servers = {})
    {
        const QString appDir = dir.filePath("app");
        const QDir fixtures(QString::fromUtf8(TARNEL_DEVICE_FIXTURES) + "/Devices");
        ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
        for (const QString& name : fixtures.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + "/Devices/" + name));
        qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        registerServer(TARNEL_DOC_SERVER);
        for (const QString& server : servers)
            registerServer(server);
    }
    // The document by class id, with the editor server on it.
    void startDocument()
    {
        createDocumentAndEditor();
        ASSERT_EQ(editor->Initialize(init.get()), S_OK);
        mng = editorObject->manager();
        ASSERT_NE(mng, nullptr);
    }
    // prepare and startDocument, with the two devices of the fixture forms.
    void startWithFormDevices()
    {
        prepare();
        startDocument();
        for (const QString& device : {kFormDev1, kFormDev2})
            ASSERT_EQ(insertDevice(device), S_OK);
    }
    static void writeFile(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // The amplifier's state as the Translator reports it (1 offline, 3 online).
    void setAmpState(const QString& device, DWORD state)
    {
        DocPath path(ampOf(device));
        KXRecordArea area{};
        std::memcpy(area.bytes, &state, sizeof state);
        ASSERT_EQ(list->BeginUpdate(1), S_OK);
        ASSERT_EQ(list->Set(&DocGuid::DeviceStatus, path.record(), area.bytes), S_OK);
        ASSERT_EQ(list->EndUpdate(), S_OK);
    }
    void releaseDocument() override
    {
        windows.clear();
        EditorOnDocument::releaseDocument();
    }

    // A device of the fixture model, in the area when one is named.
    HRESULT insertDevice(const QString& id, const QString& areaId = QString())
    {
        KXDevInfo device;
        stringToGuid(id, device.record()->id);
        if (!areaId.isEmpty())
            stringToGuid(areaId, device.record()->area);
        device.setLabel(QStringLiteral("Rack"));
        device.record()->desc = toWideString(QStringLiteral("TestAmp"));
        KXRecordArea area{};
        std::memcpy(area.bytes, device.record(), sizeof(tagKXDEV));
        DocPath path(id);
        EXPECT_EQ(list->BeginUpdate(1), S_OK);
        const HRESULT hr = list->Insert(&DocGuid::Device, path.record(), area.bytes, nullptr);
        EXPECT_EQ(list->EndUpdate(), S_OK);
        return hr;
    }
    HRESULT insertInWrite(const GUID& type, const QString& path, const void* record, size_t size, int* index = nullptr)
    {
        KXRecordArea area{};
        if (record)
            std::memcpy(area.bytes, record, size);
        DocPath p(path);
        EXPECT_EQ(list->BeginUpdate(1), S_OK);
        const HRESULT hr = list->Insert(&type, p.record(), area.bytes, index);
        EXPECT_EQ(list->EndUpdate(), S_OK);
        return hr;
    }

    // The user's hand on the library strip of a window's form (the control
    // named "library"): its store and its load button.
    enum class LibraryButton { Store, Load };
    static void pressLibraryStrip(CWidgetMng* window, LibraryButton button)
    {
        auto* strip = window->formWidget()->findChild<QWidget*>("library");
        ASSERT_NE(strip, nullptr);
        const QPoint at = button == LibraryButton::Store ? QPoint(75, 13) : QPoint(141, 13);
        QMouseEvent event(QEvent::MouseButtonPress, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &event);
    }

    // The user's library folder as the application preference, read by a
    // new manager as at start-up; the windows open before are closed.
    void setUserLibraryRoot(const QString& root)
    {
        KXPrefInfo pref;
        pref.record()->kind = EditorGuid::LibraryFolder;
        pref.record()->value.type = KXPrmType::Text;
        pref.record()->value.value.str = toWideString(root);
        ASSERT_EQ(services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), pref.record()), S_OK);
        windows.clear();
        ASSERT_EQ(editorObject->startUp(), S_OK);
        mng = editorObject->manager();
        ASSERT_EQ(mng->userLibraryRoot(), root);
    }

    // The user (the administrator unless named) is logged on in the area.
    void selectArea(const QString& id, const QString& user = kDocAdmin)
    {
        tagKXCUR cur{};
        cur.flags = 0x1 | 0x8;
        stringToGuid(id, cur.area.id);
        stringToGuid(user, cur.user.id);
        ASSERT_EQ(setInWrite(DocGuid::CurrentState, QString(), &cur), S_OK);
    }
    void addArea(const QString& id)
    {
        KXAreaInfo area;
        stringToGuid(id, area.record()->id);
        area.setName(QStringLiteral("Hall"));
        ASSERT_EQ(insertInWrite(DocGuid::Area, id, area.record(), sizeof(tagKXAREA)), S_OK);
    }
    // A password for the administrator puts the project under access
    // management; the empty one takes it out again.
    void setAdminPassword(const QString& password)
    {
        KXStrInfo path(kDocAdmin);
        KXUserInfo admin;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::User, path.record(), admin.record()));
        CoTaskMemFree(admin.record()->password);
        admin.record()->password = toWideString(password);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::User, path.record(), admin.record()));
    }
    void setRoleRights(DWORD role, DWORD rights)
    {
        KXStrInfo path(QString::number(role));
        KXRoleInfo record;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, path.record(), record.record()));
        record.record()->security = rights;
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, path.record(), record.record()));
    }
    void giveAdminRole(const QString& area, DWORD role)
    {
        KXRecordArea record{};
        std::memcpy(record.bytes, &role, sizeof role);
        ASSERT_EQ(setInWrite(DocGuid::UserAreaRole, kDocAdmin + "/" + area, record.bytes), S_OK);
    }

    // A parameter of the memory at the path as the document keeps it, as
    // text; "<unread>" when the document has none there.
    QString prmTextAt(const QString& memory, const KXPRM_ID& id)
    {
        KXPrmInfo record;
        record.record()->id = id;
        record.record()->select = ParameterFlag::ReadAll;
        if (!mng->getPrm(memory, record.record()))
            return QStringLiteral("<unread>");
        return CustomRangeControl::prmValToStr(record.record()->vals[kxPrmValueSlot]);
    }
    // Sets it from text, through the manager as a window does.
    void setPrmTextAt(const QString& memory, const KXPRM_ID& id, const QString& value, DWORD select = 0x10,
                      DWORD exFlags = 0)
    {
        KXPrmInfo record;
        record.record()->id = id;
        record.record()->select = ParameterFlag::ReadAll;
        ASSERT_TRUE(mng->getPrm(memory, record.record()));
        ASSERT_TRUE(CustomRangeControl::strToPrmVal(value, &record.record()->vals[kxPrmValueSlot]));
        record.record()->select = select;
        record.record()->flags = exFlags;
        mng->setPrm(memory, record.record(), true);
    }

    // The gain's value as the document keeps it, as text.
    QString gainOf(const QString& device) { return prmTextAt(ampOf(device) + "/1", kGain); }
    void setGain(const QString& device, const QString& value, DWORD select = 0x10, DWORD exFlags = 0)
    {
        setPrmValue(kGain, device, value, select, exFlags);
    }
    // Any parameter of memory 1 of the fixture model, as setGain.
    void setPrmValue(const KXPRM_ID& id, const QString& device, const QString& value, DWORD select = 0x10,
                     DWORD exFlags = 0)
    {
        setPrmTextAt(ampOf(device) + "/1", id, value, select, exFlags);
    }

    // The group link "G/1" over both gains (or another parameter of the
    // component, with the link record's type and flags), switched on. The
    // default record makes a relative link: a request steps only the member
    // that comes first by device GUID, and the other follows by as much as
    // that one moved, so a step the first member cannot take at its limit
    // moves neither. Devices found online get random GUIDs: a test whose
    // request reaches a limit there takes the absolute link (type 1, flags 16).
    void linkBothGains(const QString& dev1 = kFormDev1, const QString& dev2 = kFormDev2, const KXPRM_ID& prm = kGain,
                       LONG type = 0, DWORD flags = 0)
    {
        ASSERT_EQ(insertInWrite(DocGuid::GroupLinkSet, "G", nullptr, 0), S_OK);
        tagKXLINK link{};
        link.type = type;
        link.flags = flags;
        int index[2] = {0, 0};
        ASSERT_EQ(insertInWrite(DocGuid::GroupLink, "G", &link, sizeof link, index), S_OK);
        ASSERT_EQ(index[0], 1);
        for (const QString& device : {dev1, dev2}) {
            tagKXLINK_ITEM item{};
            stringToGuid(device, item.device);
            item.mem = 1;
            item.prm = prm;
            const QString member = QStringLiteral("G/1/%1/1/%2").arg(ampOf(device), prmIdToString(prm));
            ASSERT_EQ(insertInWrite(DocGuid::GroupLinkMember, member, &item, sizeof item), S_OK);
        }
        ASSERT_TRUE(mng->clearGpLink("G/1"));
    }

    // A panel window on the project's own form of the panel.
    // A panel window on the project's own form of the panel: the fixture
    // form with its two devices replaced by `dev1` and `dev2`.
    CWidgetMng* openPanel(const QString& form, const QString& dev1 = kFormDev1, const QString& dev2 = kFormDev2)
    {
        const QString folder = mng->dataFolder() + "/UI/CCPanel";
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile source(QString::fromUtf8(EDITOR_FORM_FIXTURES) + "/" + form);
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(source.readAll());
        text.replace(kFormDev1, dev1).replace(kFormDev2, dev2);
        QFile target(folder + "/" + kDocPanel + ".ui");
        EXPECT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        target.write(text.toUtf8());
        target.close();
        tagKXCCPANEL panel{};
        stringToGuid(kDocPanel, panel.id);
        panel.label = toWideString(QStringLiteral("Gains"));
        windows.push_back(std::make_unique<CWidgetMng>(mng, kDocArea + "/" + kDocPanel, panel, EDITOR_CCPANEL));
        CoTaskMemFree(panel.label);
        return windows.back().get();
    }
    template <class T>
    static T* control(CWidgetMng* window, const char* name)
    {
        return window->formWidget() ? window->formWidget()->findChild<T*>(name) : nullptr;
    }

    CKXEditorMngCore* mng = nullptr;
    std::vector<std::unique_ptr<CWidgetMng>> windows;
};
