#pragma once
// The editor manager's own events, posted to it so that they run after the
// handling of whatever caused them.

#include <QEvent>
#include <QString>

namespace EditorEvent {
// A link selected in the link list: its members are shown in every window.
inline constexpr QEvent::Type SelPrmListGroup = QEvent::Type(1012);
// The last control of a group link is gone: the document's link goes too.
inline constexpr QEvent::Type DeleteGroup = QEvent::Type(1077);
} // namespace EditorEvent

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
