// The matching dialog against the whole document: the candidates the logged-on
// user may choose, the MAC swap and hand-over, and a swap whose second write
// fails.
#include "DeviceDialogTestSupport.h"
#include "DeviceMatchingDialog.h"
#include "MessageBoxScript.h"
#include "SharedGuids.h"
#include "TestPaths.h"

#include <QDir>

namespace {

// The document's event list whose failAt-th Set of a device record (from 1)
// fails.
class FailingDeviceSets final : public ForwardingEventList {
public:
    using ForwardingEventList::ForwardingEventList;
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override
    {
        if (type && *type == DocGuid::Device && ++deviceSets == failAt)
            return E_FAIL;
        return m_list->Set(type, path, in);
    }

    int failAt = 0;
    int deviceSets = 0;
};

// The document with the failing event list in place of its own.
class FailingHost final : public IUnknown {
public:
    FailingHost(IUnknown* document, IKXEventList* list) : m_document(document), m_list(list) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == kxIidOf<IKXEventList>()) {
            m_list->AddRef();
            *ppv = m_list;
            return S_OK;
        }
        return m_document->QueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }

private:
    IUnknown* m_document;
    IKXEventList* m_list;
    KXRefCount m_refs;
};

const QString sourceMac = QStringLiteral("00:A0:DE:00:00:01");
const QString otherMac = QStringLiteral("00:A0:DE:00:00:02");

} // namespace

class DeviceMatching : public DeviceDialogFixture {
protected:
    void SetUp() override
    {
        DeviceDialogFixture::SetUp();
        if (HasFatalFailure())
            return;
        addArea(areaGuid(2), QStringLiteral("Foyer"));
    }

    void addNumbered(int n, const GUID& area, WORD number, const QString& model = DialogModels::rlq)
    {
        AppDocFixture::addDevice(deviceId(n), area, QStringLiteral("Amp %1").arg(n), model, number);
        setStatus(deviceId(n), 0);
    }

    void setMac(int n, const QString& mac)
    {
        KXStrInfo path(deviceId(n));
        KXDevInfo device;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
        device.setMac(mac);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
    }

    QString macOf(int n)
    {
        KXStrInfo path(deviceId(n));
        KXDevInfo device;
        if (!getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()))
            return QStringLiteral("<none>");
        return wideToString(device.record()->mac);
    }

    // A user with role 1 (rights 1) in area 1 and role 2 (no rights) in
    // area 2, logged on.
    void logOn()
    {
        const QString id = QStringLiteral("{05E20000-0000-4000-8000-000000000001}");
        KXUserInfo user;
        ASSERT_TRUE(stringToGuid(id, user.record()->id));
        user.record()->name = toWideString(QStringLiteral("Operator"));
        user.record()->password = toWideString(QStringLiteral("secret"));
        KXStrInfo userPath(id);
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::User, userPath.record(), user.record(), nullptr));
        setUserRole(id, areaGuid(1), 1, 1);
        setUserRole(id, areaGuid(2), 2, 0);
        overlay->currentUser = user.record()->id;
    }

    // "<area>|<label>|<id>" per row in the list's order, area rows as
    // "<area>", joined with ";".
    static std::string rows(const CDeviceMatchingDialog& dialog)
    {
        QStringList out;
        for (int a = 0; a < dialog.devListView->topLevelItemCount(); ++a) {
            const QTreeWidgetItem* area = dialog.devListView->topLevelItem(a);
            out << area->text(0);
            for (int d = 0; d < area->childCount(); ++d)
                out << area->text(0) + QLatin1Char('|') + area->child(d)->text(0) + QLatin1Char('|')
                           + area->child(d)->text(1);
        }
        return out.join(QLatin1Char(';')).toStdString();
    }

    static void select(CDeviceMatchingDialog& dialog, const QString& label)
    {
        const QList<QTreeWidgetItem*> found =
            dialog.devListView->findItems(label, Qt::MatchExactly | Qt::MatchRecursive, 0);
        ASSERT_EQ(found.size(), 1);
        dialog.devListView->setCurrentItem(found.first());
        found.first()->setSelected(true);
    }
};

TEST_F(DeviceMatching, CandidatesAreTheFreeDevicesOfTheModelInPermittedAreas)
{
    logOn();
    addNumbered(1, areaGuid(1), 1);
    addNumbered(2, areaGuid(1), 10);
    addNumbered(3, areaGuid(1), 9);
    addNumbered(4, areaGuid(1), 4, DialogModels::wop3); // another model
    addNumbered(5, areaGuid(1), 5);
    setStatus(deviceId(5), 2); // online
    addNumbered(6, areaGuid(1), 6);
    setStatus(deviceId(6), 1);      // found: still free
    addNumbered(7, areaGuid(2), 7); // area without right bit 0
    addNumbered(8, GUID_NULL, 8);
    setHexIds(true);
    CDeviceMatchingDialog dialog;
    ASSERT_TRUE(dialog.setup(doc(), deviceId(1), nullptr));
    // Sorted by the ID column's value: "06h" < "09h" < "0Ah".
    EXPECT_EQ(rows(dialog), "Hall;Hall|Amp 6|06h;Hall|Amp 3|09h;Hall|Amp 2|0Ah");
    EXPECT_EQ(dialog.txtDevName->text(), QStringLiteral("Amp 1"));
    EXPECT_EQ(dialog.txtDevID->text(), QStringLiteral("01h"));
    EXPECT_TRUE(dialog.txtDevAreaName->isHidden());
    EXPECT_FALSE(dialog.devListView->topLevelItem(0)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(dialog.pushButtonOnOK->isEnabled());

    dialog.show();
    QDir().mkpath(QString::fromUtf8(TARNEL_TREE_SCREENSHOT_DIR));
    EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(TARNEL_TREE_SCREENSHOT_DIR)
                                   + QStringLiteral("/DeviceMatchingDialog.png")));
}

TEST_F(DeviceMatching, SourceWithoutAreaIsRefusedWhileTheProjectUsesAccessManagement)
{
    addNumbered(1, GUID_NULL, 1);
    addNumbered(2, areaGuid(1), 2);
    logOn();
    CDeviceMatchingDialog dialog;
    EXPECT_FALSE(dialog.setup(doc(), deviceId(1), nullptr));
    EXPECT_FALSE(dialog.devListView->isEnabled());
    EXPECT_FALSE(dialog.pushButtonOnOK->isEnabled());
}

TEST_F(DeviceMatching, NullSourceOpensDisabled)
{
    CDeviceMatchingDialog dialog;
    EXPECT_FALSE(dialog.setup(doc(), QLatin1String(kxNullGuidText), nullptr));
    EXPECT_EQ(dialog.devListView->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.pushButtonOnOK->isEnabled());
}

TEST_F(DeviceMatching, SourceInAnAreaSwapsMacTexts)
{
    logOn();
    addNumbered(1, areaGuid(1), 1);
    addNumbered(2, areaGuid(1), 2);
    setMac(1, sourceMac);
    setMac(2, otherMac);
    CDeviceMatchingDialog dialog;
    ASSERT_TRUE(dialog.setup(doc(), deviceId(1), nullptr));

    // OK on the area row, then Cancel to the question: nothing changes.
    {
        MessageBoxScript script;
        select(dialog, QStringLiteral("Hall"));
        dialog.pushButtonOnOK_clicked();
        EXPECT_EQ(script.texts, QStringList({QStringLiteral("Please select a device to match.")}));
    }
    {
        MessageBoxScript cancel({MyButton::Cancel});
        select(dialog, QStringLiteral("Amp 2"));
        dialog.pushButtonOnOK_clicked();
        EXPECT_EQ(cancel.texts,
                  QStringList({QStringLiteral("Are you sure you want to start Device Matching process?")}));
    }
    EXPECT_EQ(macOf(1), sourceMac);
    EXPECT_TRUE(dialog.matchedDevice().isNull());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    MessageBoxScript script({MyButton::Ok});
    dialog.pushButtonOnOK_clicked();
    EXPECT_EQ(script.texts.value(1), QStringLiteral("Device Matching complete."));
    EXPECT_EQ(macOf(1), otherMac);
    EXPECT_EQ(macOf(2), sourceMac);
    EXPECT_EQ(dialog.matchedDevice(), deviceId(2));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(DeviceMatching, SourceWithoutAreaHandsOverItsMacAndIsRemoved)
{
    addNumbered(1, GUID_NULL, 1);
    addNumbered(2, areaGuid(1), 2);
    addNumbered(3, areaGuid(1), 3);
    setStatus(deviceId(3), 1); // connected: not a candidate for a device without area
    setMac(1, sourceMac);
    CDeviceMatchingDialog dialog;
    ASSERT_TRUE(dialog.setup(doc(), deviceId(1), nullptr));
    EXPECT_EQ(rows(dialog), "Hall;Hall|Amp 2|2;Foyer");
    select(dialog, QStringLiteral("Amp 2"));
    MessageBoxScript script({MyButton::Ok});
    dialog.pushButtonOnOK_clicked();
    EXPECT_EQ(macOf(2), sourceMac);
    EXPECT_EQ(macOf(1), QStringLiteral("<none>"));
    EXPECT_EQ(dialog.matchedDevice(), deviceId(2));
}

TEST_F(DeviceMatching, FailedSecondWriteRestoresTheFirst)
{
    logOn();
    addNumbered(1, areaGuid(1), 1);
    addNumbered(2, areaGuid(1), 2);
    setMac(1, sourceMac);
    setMac(2, otherMac);
    FailingDeviceSets failing(&*overlay);
    FailingHost host(doc(), &failing);
    CDeviceMatchingDialog dialog;
    ASSERT_TRUE(dialog.setup(&host, deviceId(1), nullptr));
    select(dialog, QStringLiteral("Amp 2"));
    failing.failAt = 2;
    MessageBoxScript script({MyButton::Ok});
    dialog.pushButtonOnOK_clicked();
    EXPECT_EQ(failing.deviceSets, 3); // the source's own record written back
    EXPECT_EQ(script.texts.value(1), QStringLiteral("Matching error."));
    EXPECT_EQ(macOf(1), sourceMac);
    EXPECT_EQ(macOf(2), otherMac);
    EXPECT_TRUE(dialog.matchedDevice().isNull());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}
