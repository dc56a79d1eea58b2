#pragma once
// The panel state document, kept as the application preference of that
// kind: under its root "MainPanel" the tool windows' elements first, then one
// element per section the window hands over (the network setting, the
// dialogs' folders, the log folder, the open custom control panels), each
// written and read by its section, and last the main window's geometry. The
// workstation's own state is read with everything; a project's (its layout)
// leaves the workstation's folders alone and restores which tool windows
// show. It knows the windows and the sections only through the functions it
// is given. GUI thread.

#include <QDomDocument>
#include <QList>
#include <QString>

#include <functional>

class MainDocument;

class PanelStateDocument {
    Q_DISABLE_COPY(PanelStateDocument)
public:
    struct Section {
        QString element;
        std::function<void(QDomElement& element)> write;
        // project: the element comes from a project's layout.
        std::function<void(QDomElement& element, bool project)> read;
    };
    // What the windows keep in the document.
    struct Windows {
        // Their first places, before a stored state moves them.
        std::function<void()> place;
        // Their elements into the root.
        std::function<void(QDomElement& root)> write;
        // An element no section has: a tool window's layout (and, from a
        // project, whether it shows).
        std::function<void(const QDomElement& element, bool project)> read;
        std::function<void(QDomElement& root)> writeGeometry;
        std::function<void(QDomElement& root)> readGeometry;
    };
    PanelStateDocument(const MainDocument& document, Windows windows, QList<Section> sections);

    void write(QDomDocument& document) const;
    void read(const QDomDocument& document);
    void readWithVisibility(const QDomDocument& document);
    // The workstation's panel state from the application preference, after
    // the windows took their first places; nothing more when none is stored.
    void load();
    void save() const;

private:
    void readRoot(const QDomDocument& document, bool project);
    [[nodiscard]] const Section* sectionOf(const QString& element) const;

    const MainDocument& m_document;
    Windows m_windows;
    QList<Section> m_sections;
};
