#pragma once
// The "Add Component to Component Link" submenu of an editor window's context
// menu, and what choosing one of its entries does. A window makes one on the
// stack each time it builds its context menu.
//
// Menu numbers: local entries 0x4000 + n and global entries 0x8000 + n, n
// counting from 1 in each part in the order the entries are made; "Add
// Group" is 0x4000 or 0x8000. Each part appends the link number of every
// entry it makes to the caller's list, so entry n is list element n - 1.
//
// Restriction bits of the component: 0x2 no local link, 0x8 no global link;
// 0x100, 0x200 and 0x400 choose the flags of a new local link.

#include "KXInfo.h"

#include <QList>
#include <QObject>
#include <QString>

class CKXEditorMngCore;
class CWidgetMng;
class KXLinkItemData;
class QMenu;

class CCptLinkMng : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(CCptLinkMng)

public:
    // `enabled` is false for a user without the right to design (rights bit 0).
    CCptLinkMng(CWidgetMng* window, CKXEditorMngCore* mng, const QString& key, const QString& cptPath, bool enabled);

    // The submenu, or null when the memory's links or the key's groups cannot
    // be read. Every menu made is appended to `menus`; the caller deletes them.
    QMenu* buildMenu(QList<QMenu*>& menus, QList<int>& localNumbers, QList<int>& globalNumbers, int restrictions);
    // Adds the component to the link of the number; 0 makes a new link.
    void addToLink(int number, bool local);
    void addToLocalLink(int number);
    void addToGlobalLink(int number);
    // A member of the items whose component is protected from linking.
    bool hasBlockedComponent(const KXLinkItemData& items);

    static constexpr int localBase = 0x4000;
    static constexpr int globalBase = 0x8000;

private:
    bool isBlockedPreset(const QString& cptPath);
    // Whether a link of these items may take this component.
    bool qualifies(const KXLinkItemData& items);
    tagKXLINK_ITEM componentItem() const;

    CKXEditorMngCore* m_mng;
    CWidgetMng* m_window;
    QString m_key;
    QString m_cptPath;
    KXCptInfo m_cpt;
    bool m_enabled;
};
