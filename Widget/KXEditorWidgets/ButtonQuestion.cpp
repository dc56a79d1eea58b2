#include "ButtonQuestion.h"

#include <QWidget>

namespace {
ModalRunner g_buttonQuestionRunner;
} // namespace

void setButtonQuestionRunner(ModalRunner runner)
{
    g_buttonQuestionRunner = std::move(runner);
}

bool askButtonQuestion(QWidget* button, const QString& caption, const QString& text, QMessageBox::Icon icon)
{
    GuardedRun<QMessageBox> box(
        new QMessageBox(icon, caption, text, QMessageBox::Yes | QMessageBox::No, button->parentWidget()));
    box->setObjectName(button->objectName());
    // Switching every amplifier or a device's state is not undone by the
    // next click: a stray Return must not confirm it.
    box->setDefaultButton(QMessageBox::No);
    return box.exec(g_buttonQuestionRunner) == QMessageBox::Yes;
}
