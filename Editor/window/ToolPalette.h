#pragma once
// The floating tool palette of a custom control panel in edit mode: two rows
// of tool buttons (design mode off, undo and redo, cut, copy and paste, the
// eight arrangement tools, and one button per kind of control a panel can
// take) and the grid selector. Tools act on the editor window that owns the
// palette; a placement tool dragged out of the palette asks the panel for a
// new control at the drop point.
//
// Tools are numbered 1 to 41 (separators included); a click posts the
// palette the custom event 1030 + number, whose handling runs the tool once
// the click's own handling has finished. The enabled state of each tool
// follows the owner's selection, its undo history and the clipboard.
//
// The owner creates the palette with its top-level window as parent and
// deletes it; only one exists at a time (the manager's current editor's).
// GUI thread only.

#include <QDockWidget>
#include <QPalette>
#include <QPointer>
#include <QWidget>

class CKXEditorMngCore;
class CWidgetMng;
class QComboBox;
class QToolButton;

// A separator between groups of tools: a sunken line across the row.
class CToolBarSeparator : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CToolBarSeparator)

public:
    CToolBarSeparator(Qt::Orientation orientation, QWidget* parent);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] Qt::Orientation orientation() const { return m_orientation; }
    // A separator that only keeps its room draws nothing.
    void setPainted(bool on) { m_painted = on; }
    [[nodiscard]] bool isPainted() const { return m_painted; }

public slots:
    void setOrientation(Qt::Orientation orientation);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    bool m_painted = true;
};

class CToolPalette : public QDockWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CToolPalette)

public:
    // The tool events: 1030 + the tool's number.
    static constexpr int kToolEventBase = 1030;
    static constexpr int kToolCount = 41;

    // `parent` is the owner's top-level window; the palette opens below it.
    CToolPalette(QWidget* parent, CWidgetMng* owner, CKXEditorMngCore* manager);
    ~CToolPalette() override;

    // The enabled state of every tool; with undoRedoOnly only undo and redo,
    // which the owner's history announces. Nothing for an owner that is not
    // a custom control panel.
    void updateTools(bool undoRedoOnly);
    // The two command names are not shown.
    void setUndoRedoEnabled(bool undoAvailable, bool redoAvailable, const QString& undoCmd, const QString& redoCmd);

    // A tool's name ("Separator" for the separators) and its number; 0 for a
    // name no tool has.
    [[nodiscard]] static QString toolName(int tool);
    [[nodiscard]] static int toolNumber(const QString& name);
    [[nodiscard]] QComboBox* gridBox() const { return m_grid; }
    [[nodiscard]] CWidgetMng* owner() const { return m_owner; }

public slots:
    void toolButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void buildRows();
    void applyColours();
    void runTool(int tool);
    // A press on a placement tool that moves starts its drag.
    bool startToolDrag(QToolButton* button);
    [[nodiscard]] QToolButton* button(int tool) const;

    QPointer<CWidgetMng> m_owner;
    CKXEditorMngCore* m_manager;
    QPalette m_colours;
    QWidget* m_box = nullptr;
    QWidget* m_row1 = nullptr;
    QWidget* m_row2 = nullptr;
    QComboBox* m_grid = nullptr;
};
