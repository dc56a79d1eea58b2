#pragma once
// What the tests of the restoration and external port dialogs share: the
// whole document in this process with the Translator fake, a logged-on user
// with rights of one's choice, and telling a dialog a notification as the
// main window does.

#include "AppDocTestSupport.h"
#include "GuidPath.h"
#include "MessageBoxScript.h"
#include "ReconstructFromDeviceDlg.h"
#include "SharedGuids.h"

#include <QString>

#include <memory>

// The null GUID's text, the amplifier part of a device's own path.
inline const QString kNullGuid = QString::fromLatin1(kxNullGuidText);

class DevDlgFixture : public AppDocFixture {
protected:
    void SetUp() override;

    // Copies the fixture device models into the application folder.
    void addFixtureModels();
    // A user other than the Administrator, logged on, whose role in area 1
    // holds the rights bits.
    void logOnUser(DWORD rights);
    // A result record (code, command) as a notification of type at path.
    static KXRESULT resultRecord(DWORD code, const GUID& command);

    GUID area{};
};

// The window's picture in the build tree, for a person to look at.
void saveScreenshot(QWidget* window, const QString& name);

// Hands the dialog the notification and runs what it posted to itself.
template <class Dialog>
void tellDialog(Dialog& dialog, const GUID& type, const QString& path, int size, const void* record)
{
    KXStrInfo held(path);
    dialog.notify(&type, held.record(), size, record);
    QCoreApplication::sendPostedEvents(&dialog);
}

// The restoration dialog on devices of area 1, opened, started and told its
// results as the main window tells it.
class Reconstruct : public DevDlgFixture {
protected:
    void TearDown() override
    {
        dialog.reset();
        DevDlgFixture::TearDown();
    }

    // Devices "Rack <n>" of area 1 in the given states, numbered from 1.
    void addDevices(const QList<DWORD>& states)
    {
        for (int n = 1; n <= states.size(); ++n) {
            addDevice(deviceId(n), area, QStringLiteral("Rack %1").arg(n));
            setStatus(deviceId(n), states.at(n - 1));
        }
    }

    void open()
    {
        dialog = std::make_unique<ReconstructFromDeviceDlg>(nullptr, "ReconstructFromDeviceDlg");
        ASSERT_TRUE(dialog->initialize(&*document));
    }

    // Restoration pressed and the question answered OK; the question's text.
    QString start()
    {
        MessageBoxScript boxes({MyButton::Ok});
        dialog->pushButtonRestoration->click();
        return boxes.texts.value(0);
    }

    [[nodiscard]] QStringList requestsOf(const GUID& command) const
    {
        QStringList found;
        for (const QString& request : translator.requests) {
            if (request.startsWith(guidToString(command)))
                found << request.section(QLatin1Char('|'), 1, 1);
        }
        return found;
    }

    void tellOffline(int n, DWORD code, const GUID& command = DocGuid::OnlineDirection)
    {
        const KXRESULT result = resultRecord(code, command);
        tellDialog(*dialog, DocGuid::RequestResult, deviceId(n), int(kxResultRecordSize), &result);
    }

    void tellItem(const QString& path, DWORD code)
    {
        const KXRESULT result = resultRecord(code, DocGuid::Restoration);
        tellDialog(*dialog, DocGuid::Restoration, path, int(kxResultRecordSize), &result);
    }

    std::unique_ptr<ReconstructFromDeviceDlg> dialog;
};
