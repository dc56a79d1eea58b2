#pragma once
// Answers the modal windows a test's action opens, from inside their own
// event loops: a zero-time poll hands each new visible modal window, once,
// to the next step of the script and notes what it was in seen. A window no
// step is left for is noted with the unexpected mark and turned away, so
// that the test fails on what it saw instead of hanging; or, with
// waitForSteps, left alone for a step added later. Each folder's tests
// derive their own script with the windows they pass over, how a window is
// noted, and the steps of their dialogs. GUI thread only.

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// A message box's text, any other window's title.
[[nodiscard]] QString boxTextOrTitle(QWidget* window);

// What a script passes over, how it notes a window, and what becomes of a
// window no step is left for.
struct ModalAnswerRules {
    // A window the script leaves to itself (the dialog under test, a
    // progress that asks nothing); none when empty.
    std::function<bool(QWidget*)> passOver;
    // What seen notes of a window.
    std::function<QString(QWidget*)> describe = &boxTextOrTitle;
    QString unexpectedMark = QStringLiteral("unexpected ");
    std::function<void(QWidget*)> turnAway = [](QWidget* window) {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    };
    bool waitForSteps = false;
};

class ModalAnswerScript : public QObject {
public:
    using Step = std::function<void(QWidget*)>;
    using Answer = Step;
    using Rules = ModalAnswerRules;

    explicit ModalAnswerScript(QList<Step> steps = {}, Rules rules = Rules());
    ~ModalAnswerScript() override;

    void add(Step step) { m_steps.append(std::move(step)); }
    [[nodiscard]] bool done() const { return m_steps.isEmpty(); }
    [[nodiscard]] int pending() const { return int(m_steps.size()); }

    // Presses the message box button of that program code (MyButton).
    [[nodiscard]] static Step press(int code);

    QStringList seen;

private:
    void poll();

    QList<Step> m_steps;
    Rules m_rules;
    QList<QPointer<QWidget>> m_answered;
    QTimer m_timer;
};
