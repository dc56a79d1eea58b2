#pragma once
// The user at the plug-in's own modal dialogs, which run their real event
// loops: the answer is queued before the dialog opens and plays on it from
// inside its loop, finding the controls by their names.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>

// The user at the modal dialog that opens next: user plays on it, then the
// dialog is closed with the button named close, if any, and rejected when it
// is still open, so that a failing check never leaves a modal loop running.
inline void answerNextModal(std::function<void(QDialog&)> user, const char* close)
{
    QTimer::singleShot(0, qApp, [user, close] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return;
        user(*dialog);
        if (close && dialog->isVisible())
            if (auto* button = dialog->findChild<QPushButton*>(QLatin1String(close)))
                button->click();
        if (dialog->isVisible())
            dialog->reject();
    });
}

template <class W>
W* part(QDialog& dialog, const char* name)
{
    W* w = dialog.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void pick(QDialog& dialog, const char* box, int index)
{
    if (auto* combo = part<QComboBox>(dialog, box)) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
}

inline void setSpin(QDialog& dialog, const char* spin, int value)
{
    if (auto* box = part<QSpinBox>(dialog, spin))
        box->setValue(value);
}

// Clicks a colour button and answers the colour dialog it opens with colour.
inline void chooseColour(QDialog& dialog, const char* button, const QColor& colour)
{
    auto* b = part<QPushButton>(dialog, button);
    if (!b)
        return;
    answerNextModal(
        [colour](QDialog& chooser) {
            auto* colours = qobject_cast<QColorDialog*>(&chooser);
            ASSERT_NE(colours, nullptr);
            colours->setCurrentColor(colour);
            colours->accept();
        },
        nullptr);
    b->click();
}
