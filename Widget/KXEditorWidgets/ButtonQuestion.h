#pragma once
// The Yes/No question of the buttons that confirm before they act (the
// total and the message toggle buttons): a modal message box with the
// button's parent as parent and the button's object name, No as the default
// button, run through the guarded run. The button may be gone when it
// returns: the caller checks before it touches itself again.
//
// GUI thread only.

#include "GuardedRun.h"

#include <QMessageBox>

class QWidget;

// True when the user answered Yes.
[[nodiscard]] bool askButtonQuestion(QWidget* button, const QString& caption, const QString& text,
                                     QMessageBox::Icon icon);

// What answers the buttons' questions instead of the box's exec() (it gives
// QMessageBox::Yes or No); an empty runner restores the toolkit's.
void setButtonQuestionRunner(ModalRunner runner);
