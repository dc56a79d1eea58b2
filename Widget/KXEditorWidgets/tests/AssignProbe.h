#pragma once
// The widget a property dialog edits, reduced to the requests that the
// assignment dialogs forward to it and that its editor window answers.

#include <QStringList>
#include <QWidget>

class AssignProbe : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

signals:
    void getCptList(int type, QStringList& list);
    void getParameterList(QString id, QStringList& list);
    void getID(QString addr, QString& id);
};
