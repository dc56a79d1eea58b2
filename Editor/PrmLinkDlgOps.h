#pragma once
// What the link manager asks of its link window. The window itself builds on
// this interface; the manager owns it and hands it every link event.

#include "KXRecords.h"

#include <QString>

class QWidget;

class KXEPrmLinkDlgOps {
public:
    virtual ~KXEPrmLinkDlgOps() = default;

    // The top-level window the manager shows, hides and places.
    [[nodiscard]] virtual QWidget* window() = 0;
    virtual void setEditable(bool editable) = 0;
    virtual void hidePopups() = 0;
    virtual void reselectCurrentPage() = 0;
    // pageMask: 1 global parameter links, 2 local parameter links, 4 global
    // component links, 8 local component links.
    virtual void refreshLinkTree(int pageMask) = 0;
    virtual void currentChanged(const QString& areaId) = 0;

    virtual void updateGPLink(const QString& path, const tagKXLINK& link) = 0;
    virtual void updateLPLink(const QString& path, const tagKXLINK& link) = 0;
    virtual void updateGCLink(const QString& path, const tagKXLINK& link) = 0;
    virtual void updateLCLink(const QString& path, const tagKXLINK& link) = 0;
    virtual void updateDeviceName(const QString& path, const tagKXDEV& device) = 0;
    virtual void updateAmpName(const QString& path, const tagKXAMP& amp) = 0;
    virtual void reloadLocalLinks(const QString& path) = 0;
    virtual void addGPLink(const QString& path, const tagKXLINK& link) = 0;
    virtual void addGPLinkItem(const QString& path, const tagKXLINK_ITEM& item) = 0;
    virtual void addLPLink(const QString& path, const tagKXLINK& link) = 0;
    virtual void addLPLinkItem(const QString& path, const tagKXLINK_ITEM& item) = 0;
    virtual void addGCLink(const QString& path, const tagKXLINK& link) = 0;
    virtual void addGCComponent(const QString& path, const tagKXLINK_ITEM& item) = 0;
    virtual void addLCComponent(const QString& path, const tagKXLINK& link) = 0;
    virtual void removeGPLink(const QString& path) = 0;
    virtual void removeGPLinkItem(const QString& path) = 0;
    virtual void removeLPLink(const QString& path) = 0;
    virtual void removeLPLinkItem(const QString& path) = 0;
    virtual void removeGCLink(const QString& path) = 0;
    virtual void removeGCComponent(const QString& path) = 0;
    virtual void removeLCLinkItem(const QString& path, const tagKXLINK& link) = 0;
    virtual void removeDevice(const QString& path) = 0;
    virtual void removeAmp(const QString& path) = 0;
};
