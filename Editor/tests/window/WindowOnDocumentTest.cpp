// Editor windows on the shipped document, made by class id, with two fixture
// amplifiers: a panel's relative controls move a group link over both gains,
// and a plain control writes one parameter; the document's notifications
// bring the values back to every window.

#include "DocServerFixture.h"
#include "EditorTestSupport.h"
#include "GuidPath.h"
#include "KXEditorInit.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "ProbeControl.h"
#include "SharedGuids.h"
#include "TestDatabases.h"
#include "TestPaths.h"
#include "WidgetMng.h"

#include "CustomRangeControl.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

const QString kDev1 = QStringLiteral("{D0000000-0000-4000-8000-000000000001}");
const QString kDev2 = QStringLiteral("{D0000000-0000-4000-8000-000000000002}");
const QString kDocPanel = QStringLiteral("{9A000000-0000-4000-8000-000000000001}");
const QString kDocArea = QStringLiteral("{AE000000-0000-4000-8000-000000000001}");
// The gain of the fixture model: memory 1, component 1, element 5, parameter 1.
const KXPRM_ID kGain{1, 5, 0, 0, 1, 0, 0};

QString ampOf(const QString& device)
{
    return device + "/" + kxNullGuidText;
}

class WindowOnDocument : public DocServerFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        const QString appDir = dir.filePath("app");
        const QDir fixtures(QString::fromUtf8(TARNEL_DEVICE_FIXTURES) + "/Devices");
        ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
        for (const QString& name : fixtures.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + "/Devices/" + name));
        qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        registerServer(TARNEL_DOC_SERVER);
        IKXInitialize* document = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_KXDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize,
                                   reinterpret_cast<void**>(&document)),
                  S_OK);
        openDocument(document);
        editorObject = new KXEditorInit(nullptr);
        editor = KXComPtr<IKXInitialize>::adopt(editorObject);
        ASSERT_EQ(editor->Initialize(init.get()), S_OK);
        mng = editorObject->manager();
        ASSERT_NE(mng, nullptr);
        for (const QString& device : {kDev1, kDev2})
            ASSERT_EQ(insertDevice(device), S_OK);
    }
    void releaseDocument() override
    {
        windows.clear();
        if (editor)
            editor->Uninitialize();
        editor.reset();
        DocServerFixture::releaseDocument();
    }

    HRESULT insertDevice(const QString& id)
    {
        KXDevInfo device;
        stringToGuid(id, device.record()->id);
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

    // The gain's value as the document keeps it, as text.
    QString gainOf(const QString& device)
    {
        KXPrmInfo record;
        record.record()->id = kGain;
        record.record()->select = ParameterFlag::ReadAll;
        if (!mng->getPrm(ampOf(device) + "/1", record.record()))
            return QStringLiteral("<unread>");
        return CustomRangeControl::prmValToStr(record.record()->vals[kxPrmValueSlot]);
    }
    void setGain(const QString& device, const QString& value, DWORD select = 0x10, DWORD exFlags = 0)
    {
        KXPrmInfo record;
        record.record()->id = kGain;
        record.record()->select = ParameterFlag::ReadAll;
        ASSERT_TRUE(mng->getPrm(ampOf(device) + "/1", record.record()));
        ASSERT_TRUE(CustomRangeControl::strToPrmVal(value, &record.record()->vals[kxPrmValueSlot]));
        record.record()->select = select;
        record.record()->flags = exFlags;
        mng->setPrm(ampOf(device) + "/1", record.record(), true);
    }

    // The group link "G/1" over both gains, switched on.
    void linkBothGains()
    {
        ASSERT_EQ(insertInWrite(DocGuid::GroupLinkSet, "G", nullptr, 0), S_OK);
        tagKXLINK link{};
        int index[2] = {0, 0};
        ASSERT_EQ(insertInWrite(DocGuid::GroupLink, "G", &link, sizeof link, index), S_OK);
        ASSERT_EQ(index[0], 1);
        for (const QString& device : {kDev1, kDev2}) {
            tagKXLINK_ITEM item{};
            stringToGuid(device, item.device);
            item.mem = 1;
            item.prm = kGain;
            const QString member = QStringLiteral("G/1/%1/1/%2").arg(ampOf(device), prmIdToString(kGain));
            ASSERT_EQ(insertInWrite(DocGuid::GroupLinkMember, member, &item, sizeof item), S_OK);
        }
        ASSERT_TRUE(mng->clearGpLink("G/1"));
    }

    // A panel window on the project's own form of the panel.
    CWidgetMng* openPanel(const QString& form)
    {
        const QString folder = mng->dataFolder() + "/UI/CCPanel";
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString target = folder + "/" + kDocPanel + ".ui";
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QString::fromUtf8(EDITOR_FORM_FIXTURES) + "/" + form, target));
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

    KXEditorInit* editorObject = nullptr;
    KXComPtr<IKXInitialize> editor;
    CKXEditorMngCore* mng = nullptr;
    std::vector<std::unique_ptr<CWidgetMng>> windows;
};

TEST_F(WindowOnDocument, ARelativeStepMovesBothLinkedGainsAndEveryWindowShowsTheLowerOne)
{
    setGain(kDev1, "-20");
    setGain(kDev2, "-30");
    ASSERT_EQ(gainOf(kDev1), "-20");
    ASSERT_EQ(gainOf(kDev2), "-30");
    linkBothGains();

    CWidgetMng* first = openPanel("GroupGainPanel.ui");
    CWidgetMng* second = openPanel("GroupGainPanel.ui");
    for (CWidgetMng* window : {first, second}) {
        ASSERT_NE(window->formWidget(), nullptr) << "the loader builds both controls from the plug-in";
        ASSERT_NE(window->window(), nullptr);
        EXPECT_EQ(window->window()->windowTitle(), "Custom Control Panel - Gains");
    }
    QWidget* text = control<QWidget>(first, "gainText");
    QWidget* button = control<QWidget>(first, "gainUp");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(text->metaObject()->className(), "KXEValueText");
    EXPECT_STREQ(button->metaObject()->className(), "KXERelativeStepButton");
    EXPECT_EQ(text->property("namedAddress").toString(), "_0_5_0_0_1_/_1_5_0_0_1_");
    EXPECT_EQ(first->widgetsAt("_1_5_0_0_1_"), (QList<QWidget*>{text, button}));
    // The refresh shows the lower gain.
    EXPECT_EQ(text->property("shownText").toString(), "-30");

    first->window()->show();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    const QString moved1 = gainOf(kDev1);
    const QString moved2 = gainOf(kDev2);
    EXPECT_NE(moved1, "-20") << "the document moved the first gain";
    EXPECT_EQ(moved2.toInt() - moved1.toInt(), -10) << "and kept their distance";
    for (CWidgetMng* window : {first, second}) {
        SCOPED_TRACE(window == first ? "first" : "second");
        EXPECT_EQ(control<QWidget>(window, "gainText")->property("shownText").toString(), moved2);
    }
    first->window()->grab().save(QDir::temp().filePath("tarnel-group-gain-panel.png"));
}

// A control set up like any form control, on the plain road: its change is
// stored and every control of the address gets the stored value back.
TEST_F(WindowOnDocument, APlainChangeIsStoredAndComesBackToTheControls)
{
    setGain(kDev1, "-20");
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    window->setTemplateTable("3=" + ampOf(kDev1) + "/1/1");
    ProbeControl probe;
    ProbeControl watcher;
    for (ProbeControl* c : {&probe, &watcher}) {
        c->setNamedAddress("_3_5_0_0_1_");
        window->setupWidget(c);
        QMap<QString, QString> scratch;
        window->prepareWidget(c, scratch);
    }
    KXPRM_VAL value{};
    value.type = KXPrmType::Int16;
    value.value.i16 = -25;
    probe.change(value);
    EXPECT_EQ(gainOf(kDev1), "-25");
    ASSERT_FALSE(watcher.valueStrings.isEmpty());
    EXPECT_EQ(watcher.valueStrings.last().mid(0, 2), (QStringList{"_3_5_0_0_1_", "-25"}));

    // A transaction the document refuses to open writes nothing.
    ASSERT_EQ(list->BeginUpdate(1), S_OK);
    value.value.i16 = -40;
    probe.change(value);
    ASSERT_EQ(list->EndUpdate(), S_OK);
    EXPECT_EQ(gainOf(kDev1), "-25");

    // Read only for role 0 (the first two bits): the window writes nothing,
    // whatever the control sends.
    setGain(kDev1, "-25", 0x100, 0x1);
    probe.change(value);
    EXPECT_EQ(gainOf(kDev1), "-25");
}

} // namespace
