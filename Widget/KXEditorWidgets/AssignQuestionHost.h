#pragma once
// What an assignment dialog asks about the components and parameters it
// offers, answered by the control that opened it (it passes the questions
// on to its own host through its signals of the same names). The answer is
// in the argument when the call returns; a question a control cannot answer
// leaves it as it was. GUI thread only.

#include <QObject>
#include <QString>
#include <QStringList>

class AssignQuestionHost {
public:
    virtual ~AssignQuestionHost() = default;

    virtual void answerCptList(int type, QStringList& list) = 0;
    virtual void answerParameterList(const QString& id, QStringList& list) = 0;
    virtual void answerID(const QString& address, QString& id) = 0;
};

#define AssignQuestionHost_iid "org.tarnel.AssignQuestionHost"
Q_DECLARE_INTERFACE(AssignQuestionHost, AssignQuestionHost_iid)

// The dialog's questions go to the host of opener, while both exist; an
// opener that is no host leaves them unanswered.
template <class Dialog>
void relayComponentQuestions(Dialog* dialog, QObject* opener)
{
    if (auto* host = qobject_cast<AssignQuestionHost*>(opener))
        QObject::connect(dialog, &Dialog::getCptList, opener,
                         [host](int type, QStringList& list) { host->answerCptList(type, list); });
}

template <class Dialog>
void relayParameterQuestions(Dialog* dialog, QObject* opener)
{
    relayComponentQuestions(dialog, opener);
    if (auto* host = qobject_cast<AssignQuestionHost*>(opener)) {
        QObject::connect(dialog, &Dialog::getParameterList, opener,
                         [host](const QString& id, QStringList& list) { host->answerParameterList(id, list); });
        QObject::connect(dialog, &Dialog::getID, opener,
                         [host](const QString& address, QString& id) { host->answerID(address, id); });
    }
}
