#pragma once
// The parameter links of an editor window: which controls may join a link,
// the "Add Parameter to Parameter Link" submenu with the links their
// parameter fits, the join itself, the restrictions the model's description
// puts on a component's parameters, and the frames that mark a selected
// link's members on the form.
//
// Global links are the area's (the window's areaKey), local links those of
// the parameter's memory.
//
// GUI thread only. The window owns its links part, which keeps no state of
// its own: it reads the window's address map and registry.

#include "KXSignalTypes.h"

#include <QList>
#include <QString>

class CWidgetMng;
class QMenu;
class QObject;
class QWidget;

class WindowParameterLinks {
public:
    explicit WindowParameterLinks(CWidgetMng& window);
    WindowParameterLinks(const WindowParameterLinks&) = delete;
    WindowParameterLinks& operator=(const WindowParameterLinks&) = delete;

    // Item 2 of a "/"-path is "17" (the device's common memory).
    [[nodiscard]] static bool isMemory17(const QString& path);
    // The link submenu is offered for the control: it has a named address,
    // is no text, placard or button of the classes that show no parameter,
    // and its memory takes links.
    [[nodiscard]] bool canLinkParameter(const QObject* widget) const;
    // The memory of "<device>/<amplifier>/<memory>/..." has a non-zero
    // "linkmax" in its model's description.
    [[nodiscard]] bool memoryAllowsLinks(const QString& path) const;
    // Bit 0 blocks the control's parameter from local links, bit 2 from
    // global ones: the component's "link" attribute, cleared bit by bit where
    // the memory's "PrmLink" entry of the parameter allows it. 0 for a
    // control without a four-part component path.
    [[nodiscard]] int linkBlockFlags(const QObject* widget) const;
    // The "Add Parameter to Parameter Link" submenu, null when the parameter
    // takes no link. Every menu made is appended to `menus` (the caller
    // deletes them); the identifiers of the offered global and local links
    // are appended to `global` and `local`, entry n of a part being item
    // 0x1000 + n or 0x2000 + n.
    QMenu* buildLinkMenu(QList<QMenu*>& menus, QList<int>& global, QList<int>& local, const QString& cptPath,
                         tagKXPRM* record, bool disabled, int flags);
    // The link of the path (local: "<d>/<a>/<m>/<id>"; global: the same with
    // the global identifier) takes the parameter: it has no members, or its
    // first member has the same range.
    bool canJoinLink(const QString& linkPath, tagKXPRM* record, bool global);
    // The parameter's name (request 64); null when it cannot be read.
    [[nodiscard]] QString readParameterName(const QString& memPath, const KXPRM_ID& id);
    // Adds the control's parameter, and those of the other selected controls
    // of the same range, to the link of the identifier; 0 makes a new link,
    // which is removed again (and the failure shown) when its first member
    // cannot be inserted.
    void joinLink(int id, QWidget* widget, bool global);
    bool addLinkMember(const QString& linkPath, const tagKXPRM& record, bool global);
    // The control's parameter head and component path, with its
    // "subNamedAddress" indices; false for a graph or an unusable address.
    bool prepareLinkParameter(QWidget* widget, tagKXPRM* head, QString* path);

    // Component editors and panels mark the controls of a selected link's
    // members; other kinds ignore it.
    void showLinkFrames(const tagKXLINK_ITEMS& items);
    void markLinkMember(const tagKXLINK_ITEM& item);
    void clearLinkFrames();
    static void setLinkFrame(QWidget* widget, bool on);

private:
    // The control's named address, or its object name when that is one
    // ("_<key>_..."); its record head and component path as addressToPrm.
    bool widgetParameter(const QObject* widget, tagKXPRM* head, QString* path) const;

    CWidgetMng& m_window;
};
