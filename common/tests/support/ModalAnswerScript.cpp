/*
 * Runs a test's scripted answers from a timer that also fires inside the modal windows' event
 * loops. A step may open a further window and so re-enter poll before it returns; poll therefore
 * marks the window and takes its step off the list before running it.
 */
#include "ModalAnswerScript.h"

#include "MyMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

ModalAnswerScript::ModalAnswerScript(QList<Step> steps, Rules rules)
    : m_steps(std::move(steps)), m_rules(std::move(rules))
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerScript::poll);
    m_timer.start(0);
}

ModalAnswerScript::~ModalAnswerScript() = default;

QString boxTextOrTitle(QWidget* window)
{
    if (const auto* box = qobject_cast<QMessageBox*>(window))
        return box->text();
    return window->windowTitle();
}

ModalAnswerScript::Step ModalAnswerScript::press(int code)
{
    // ASSERT_TRUE returns from the step alone and needs it to return void.
    return [code](QWidget* window) {
        auto* box = qobject_cast<MyMessageBox*>(window);
        ASSERT_TRUE(box) << "the next window is no message box";
        QAbstractButton* button = box->codedButton(code);
        ASSERT_TRUE(button) << "the box has no button " << code;
        button->click();
    };
}

void ModalAnswerScript::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_answered.contains(modal))
        return;
    // Comes before the window is marked as answered, so that one passed over or waiting is looked
    // at again.
    if ((m_rules.passOver && m_rules.passOver(modal)) || (m_steps.isEmpty() && m_rules.waitForSteps))
        return;
    m_answered.append(modal);
    const QString said = m_rules.describe(modal);
    if (m_steps.isEmpty()) {
        seen << m_rules.unexpectedMark + said;
        m_rules.turnAway(modal);
        return;
    }
    seen << said;
    m_steps.takeFirst()(modal);
}
