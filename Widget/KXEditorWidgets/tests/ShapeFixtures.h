#pragma once
// Shape controls as the editor gets them: from a .ui form, built by the
// plug-in's catalogue, with a small host that answers their questions and
// records what they report. Property dialogs run through a runner that the
// test sets, never through exec().

#include "AssignDialog.h"
#include "CatalogueForms.h"
#include "PropDlgHelper.h"

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// A dialog's changed mark: a font heavier than normal.
inline bool isBold(const QWidget* w)
{
    return w->font().weight() > QFont::Normal;
}

// A property element of a form, and the values the tests give it.
QByteArray shapeProperty(const char* name, const QByteArray& value);
QByteArray numberValue(int n);
QByteArray pointValue(const QPoint& p);

// A mouse event of the left button at a point of w; a release holds no
// button.
void sendShapeMouse(QWidget* w, QEvent::Type type, const QPoint& at);
// Steps a widget's toolkit timer as if it had run out.
void fireTimer(QObject* o, int timerId);
// The interval a toolkit timer of o was started with; -1 for none.
[[nodiscard]] int timerInterval(QObject* o, int timerId);

// A top-level form of 400 x 300 whose children are body's widget elements
// (formElement).
std::unique_ptr<QWidget> loadShapeForm(const QByteArray& body);

class ShapeHost : public QObject {
    Q_OBJECT

public:
    bool editMode = true;
    int editorType = 6;
    QPoint gridStep{1, 1};
    QList<std::pair<QRect, QRect>> resizes;
    QList<QStringList> changes;
    int prepares = 0;

    // Connects the shape's signals by signature text, as the editor does.
    void attach(QWidget* shape);

public slots:
    void answerEditMode(bool& mode) { mode = editMode; }
    void answerEditorType(int& type) { type = editorType; }
    void answerGrid(QPoint& point) { point = gridStep; }
    void takeResize(QRect oldRect, QRect newRect) { resizes.append({oldRect, newRect}); }
    void takeChanges(QStringList list) { changes.append(list); }
    void takePrepare() { ++prepares; }
};

// Answers every property dialog with what answer does to it; the dialog
// choosers answer with the colour, font and parameter given (an invalid
// colour, no font or no parameter is a cancelled chooser), the parameter
// chooser noting the assignment dialog and current address it was given.
// Restores exec() and the standard choosers when it goes.
class DialogScript {
public:
    explicit DialogScript(std::function<int(QDialog*)> answer);
    ~DialogScript();
    Q_DISABLE_COPY(DialogScript)

    int runs = 0;
    // Answers the dialogs that a property dialog run by runCases runs
    // itself (its scene chooser); unset, such a run fails the case.
    std::function<int(QDialog*)> inner;
    QColor nextColour;
    std::optional<QFont> nextFont;
    std::optional<ChosenParameter> nextParameter;
    QList<std::pair<KXEPrmAssignDialog*, QString>> parameterAsks;
};
