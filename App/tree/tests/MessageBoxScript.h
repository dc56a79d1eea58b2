#pragma once
// Answers the program's modal message boxes while a test acts: each box that
// opens is noted by its text (with its extra labels, when it has them) and
// answered with the next scripted button code, or its first button when the
// script has run out. No box is waited for on the clock: a zero-time timer
// looks for the active modal box between events.

#include "MyMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QTimer>

class MessageBoxScript {
public:
    explicit MessageBoxScript(QList<int> answers = {}) : m_answers(std::move(answers))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start(0);
    }

    // Texts of the boxes in the order they opened; a box with two extra
    // labels adds "|<left>|<right>".
    QStringList texts;

private:
    void answer()
    {
        auto* box = qobject_cast<MyMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("scriptAnswered").toBool())
            return;
        box->setProperty("scriptAnswered", true);
        QString text = box->text();
        // The two extra labels are the box's only unnamed ones.
        QStringList extra;
        for (const QLabel* label : box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (label->objectName().isEmpty())
                extra << label->text();
        }
        if (qobject_cast<MyMessageBoxWithDblLabels*>(box))
            text += QLatin1Char('|') + extra.join(QLatin1Char('|'));
        texts << text;
        const int code = m_answers.isEmpty() ? 0 : m_answers.takeFirst();
        QAbstractButton* button = code ? box->codedButton(code) : nullptr;
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
        else
            box->reject();
    }

    QList<int> m_answers;
    QTimer m_poll;
};
