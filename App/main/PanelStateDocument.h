#pragma once
// The panel state document, kept as the application preference of that
// kind: under its root "MainPanel" the tool windows' elements and the main
// window's geometry (SubWindowHost), and one element per section the window
// hands over (the network setting, the dialogs' folders, the log folder, the
// open custom control panels), each written and read by its section. The
// workstation's own state is read with everything; a project's (its layout)
// leaves the workstation's folders alone and restores which tool windows
// show. GUI thread.

#include "SubWindows.h"

#include <QDomDocument>
#include <QList>
#include <QString>

#include <functional>

class MainDocument;
class SubWindowHost;

class PanelStateDocument {
    Q_DISABLE_COPY(PanelStateDocument)
public:
    struct Section {
        QString element;
        std::function<void(QDomElement& element)> write;
        // project: the element comes from a project's layout.
        std::function<void(QDomElement& element, bool project)> read;
    };
    // showWindow opens or closes a tool window a project's layout names.
    PanelStateDocument(const MainDocument& document, SubWindowHost& windows, QList<Section> sections,
                       std::function<void(SubWindowId window, bool show)> showWindow);

    void write(QDomDocument& document) const;
    void read(const QDomDocument& document);
    void readWithVisibility(const QDomDocument& document);
    // The workstation's panel state from the application preference, after
    // the windows took their first places; nothing when none is stored.
    void load();
    void save() const;

private:
    // The root, with the main window placed as it says; null (nothing to
    // apply) for another root.
    QDomElement rootOf(const QDomDocument& document) const;
    [[nodiscard]] const Section* sectionOf(const QString& element) const;

    const MainDocument& m_document;
    SubWindowHost& m_windows;
    QList<Section> m_sections;
    std::function<void(SubWindowId, bool)> m_showWindow;
};
