#pragma once
// What the tests of the restoration and external port dialogs share: the
// whole document in this process with the Translator fake, a logged-on user
// with rights of one's choice, and telling a dialog a notification as the
// main window does.

#include "AppDocTestSupport.h"
#include "GuidPath.h"

#include <QString>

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
