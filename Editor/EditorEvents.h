#pragma once
// The editor manager's own events, posted to it so that they run after the
// handling of whatever caused them. Each event holds deep copies of its texts
// and records and frees them with itself. An event that names a window holds
// only its address: the manager acts on it only while that window is still
// in its list.

#include "KXInfo.h"

#include <QEvent>
#include <QString>

class EditorWindow;

namespace EditorEvent {
inline constexpr QEvent::Type OpenAmpView = QEvent::Type(1000);
inline constexpr QEvent::Type OpenAmpChView = QEvent::Type(1001);
inline constexpr QEvent::Type OpenAmpGpView = QEvent::Type(1002);
inline constexpr QEvent::Type OpenAmpGpView2 = QEvent::Type(1003);
inline constexpr QEvent::Type OpenAmpChGpView = QEvent::Type(1004);
inline constexpr QEvent::Type OpenCustomControlPanel = QEvent::Type(1005);
inline constexpr QEvent::Type OpenCptEditor = QEvent::Type(1006);
inline constexpr QEvent::Type OpenSignalPath = QEvent::Type(1007);
// Once after the first log-on: the saved editors open again.
inline constexpr QEvent::Type LogOnRestore = QEvent::Type(1008);
// A link selected in the link list: its members are shown in every window.
inline constexpr QEvent::Type SelPrmListGroup = QEvent::Type(1012);
// To the link manager: links or scenes changed, its dialog reads them again.
inline constexpr QEvent::Type LinksChanged = QEvent::Type(1016);
inline constexpr QEvent::Type AccelKey = QEvent::Type(1040);
// A window whose item was rewritten reads its controls again.
inline constexpr QEvent::Type ReloadWindow = QEvent::Type(1074);
// A window whose device went away closes.
inline constexpr QEvent::Type CloseWindow = QEvent::Type(1076);
// The last control of a group link is gone: the document's link goes too.
inline constexpr QEvent::Type DeleteGroup = QEvent::Type(1077);
inline constexpr QEvent::Type SetScene = QEvent::Type(1078);
inline constexpr QEvent::Type UpdateCCPanel = QEvent::Type(1079);
} // namespace EditorEvent

// An open request's event: the path and a copy of the item record.
template <class Holder, class Record, QEvent::Type Number>
class OpenItemEvent : public QEvent {
public:
    OpenItemEvent(const QString& path, const Record& record) : QEvent(Number), m_path(path), m_item(record) {}
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] const Record& item() const { return *m_item.record(); }

private:
    QString m_path;
    Holder m_item;
};

using OpenAmpChViewEvent = OpenItemEvent<KXAmpInfo, tagKXAMP, EditorEvent::OpenAmpChView>;
using OpenAmpGpViewEvent = OpenItemEvent<KXGpInfo, tagKXGP, EditorEvent::OpenAmpGpView>;
using OpenAmpChGpViewEvent = OpenItemEvent<KXGpInfo, tagKXGP, EditorEvent::OpenAmpChGpView>;
using OpenCustomControlPanelEvent = OpenItemEvent<KXCCPanelInfo, tagKXCCPANEL, EditorEvent::OpenCustomControlPanel>;
using OpenCptEditorEvent = OpenItemEvent<KXCptInfo, tagKXCPT, EditorEvent::OpenCptEditor>;
using OpenSignalPathEvent = OpenItemEvent<KXAmpInfo, tagKXAMP, EditorEvent::OpenSignalPath>;
using SetSceneEvent = OpenItemEvent<KXScnInfo, tagKXSCN, EditorEvent::SetScene>;

class OpenAmpViewEvent : public OpenItemEvent<KXAmpInfo, tagKXAMP, EditorEvent::OpenAmpView> {
public:
    OpenAmpViewEvent(const QString& path, const tagKXAMP& amp, int propertyDialog)
        : OpenItemEvent(path, amp), m_propertyDialog(propertyDialog)
    {
    }
    [[nodiscard]] int propertyDialog() const { return m_propertyDialog; }

private:
    int m_propertyDialog;
};

// A view to open again after its group changed: the group path, and a second
// text the handler does not use.
class OpenAmpGpViewEvent2 : public QEvent {
public:
    OpenAmpGpViewEvent2(const QString& path, const QString& second)
        : QEvent(EditorEvent::OpenAmpGpView2), m_path(path), m_second(second)
    {
    }
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] const QString& second() const { return m_second; }

private:
    QString m_path;
    QString m_second;
};

// Events 1074 and 1076 (a window), and 1079 (a window and a path).
class EditorWindowEvent : public QEvent {
public:
    EditorWindowEvent(QEvent::Type type, EditorWindow* window, const QString& path = QString())
        : QEvent(type), m_window(window), m_path(path)
    {
    }
    [[nodiscard]] EditorWindow* window() const { return m_window; }
    [[nodiscard]] const QString& path() const { return m_path; }

private:
    EditorWindow* m_window;
    QString m_path;
};
using UpdateCCPanelEvent = EditorWindowEvent;

class SelPrmListGroupEvent : public QEvent {
public:
    SelPrmListGroupEvent(int category, const QString& path)
        : QEvent(EditorEvent::SelPrmListGroup), m_category(category), m_path(path)
    {
    }
    [[nodiscard]] int category() const { return m_category; }
    [[nodiscard]] const QString& path() const { return m_path; }

private:
    int m_category;
    QString m_path;
};

class DeleteGroupEvent : public QEvent {
public:
    explicit DeleteGroupEvent(const QString& path) : QEvent(EditorEvent::DeleteGroup), m_path(path) {}
    [[nodiscard]] const QString& path() const { return m_path; }

private:
    QString m_path;
};
