#pragma once
// A link window that records the operations its manager calls.

#include "PrmLinkDlgOps.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

// Records each window operation as "name path" (with the mode word of a link
// record as "name path flags").
class RecordingLinkDialog final : public KXEPrmLinkDlgOps {
public:
    QWidget* window() override { return &widget; }
    void setEditable(bool editable) override { calls << QStringLiteral("setEditable %1").arg(editable); }
    void hidePopups() override { calls << "hidePopups"; }
    void reselectCurrentPage() override { calls << "reselectCurrentPage"; }
    void refreshLinkTree(int mask) override { calls << QStringLiteral("refreshLinkTree %1").arg(mask); }
    void currentChanged(const QString& p) override { add("currentChanged", p); }
    void updateGPLink(const QString& p, const tagKXLINK& l) override { add("updateGPLink", p, &l); }
    void updateLPLink(const QString& p, const tagKXLINK& l) override { add("updateLPLink", p, &l); }
    void updateGCLink(const QString& p, const tagKXLINK& l) override { add("updateGCLink", p, &l); }
    void updateLCLink(const QString& p, const tagKXLINK& l) override { add("updateLCLink", p, &l); }
    void updateDeviceName(const QString& p, const tagKXDEV&) override { add("updateDeviceName", p); }
    void updateAmpName(const QString& p, const tagKXAMP&) override { add("updateAmpName", p); }
    void reloadLocalLinks(const QString& p) override { add("reloadLocalLinks", p); }
    void addGPLink(const QString& p, const tagKXLINK& l) override { add("addGPLink", p, &l); }
    void addGPLinkItem(const QString& p, const tagKXLINK_ITEM&) override { add("addGPLinkItem", p); }
    void addLPLink(const QString& p, const tagKXLINK& l) override { add("addLPLink", p, &l); }
    void addLPLinkItem(const QString& p, const tagKXLINK_ITEM&) override { add("addLPLinkItem", p); }
    void addGCLink(const QString& p, const tagKXLINK& l) override { add("addGCLink", p, &l); }
    void addGCComponent(const QString& p, const tagKXLINK_ITEM&) override { add("addGCComponent", p); }
    void addLCComponent(const QString& p, const tagKXLINK& l) override { add("addLCComponent", p, &l); }
    void removeGPLink(const QString& p) override { add("removeGPLink", p); }
    void removeGPLinkItem(const QString& p) override { add("removeGPLinkItem", p); }
    void removeLPLink(const QString& p) override { add("removeLPLink", p); }
    void removeLPLinkItem(const QString& p) override { add("removeLPLinkItem", p); }
    void removeGCLink(const QString& p) override { add("removeGCLink", p); }
    void removeGCComponent(const QString& p) override { add("removeGCComponent", p); }
    void removeLCLinkItem(const QString& p, const tagKXLINK& l) override { add("removeLCLinkItem", p, &l); }
    void removeDevice(const QString& p) override { add("removeDevice", p); }
    void removeAmp(const QString& p) override { add("removeAmp", p); }

    void add(const char* name, const QString& path, const tagKXLINK* link = nullptr)
    {
        QString entry = QString::fromLatin1(name) + QLatin1Char(' ') + path;
        if (link)
            entry += QStringLiteral(" %1").arg(link->flags, 0, 16);
        calls << entry;
    }

    QWidget widget;
    QStringList calls;
};

// The window's operations since the last call, once the manager's posted link
// events are delivered; none while there is no window.
inline QStringList deliveredTo(QObject* manager, RecordingLinkDialog* dialog)
{
    QCoreApplication::sendPostedEvents(manager);
    if (!dialog)
        return {};
    const QStringList calls = dialog->calls;
    dialog->calls.clear();
    return calls;
}
