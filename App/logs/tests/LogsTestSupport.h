#pragma once
// The log windows against the whole document in this process with the real
// tree window beside them: both are told every notification the way the main
// window tells them, and a show-device notification reaches the tree's
// selection through a posted event as the main window's does. The Translator
// is the document tests' recording stand-in.

#include "NotifyMessageDlg.h"
#include "TreeWindowTestSupport.h"

#include <memory>

class LogWindowsFixture : public TreeWindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A notification window bound to the document; the binding's result.
    bool openNotifyWindow();
    // A message as the Translator raises it, through the document.
    void message(DWORD result, DWORD kind, const QString& text, const GUID& command = GUID_NULL);
    // Delivers what the windows posted, including what that posts in turn.
    static void deliver();
    // The plain text of the message view.
    [[nodiscard]] QString messageText() const;
    // The tree's selected row; null for none or more than one.
    [[nodiscard]] QTreeWidgetItem* selectedTreeRow() const;
    // Saves a picture for a look by eye.
    static void grab(QWidget& widget, const QString& name);

    std::unique_ptr<NotifyMessageDlg> notifyWindow;
    // Keys the show-device notification carried, in order.
    QStringList shownDevices;
};

inline const QString kNullKey = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
