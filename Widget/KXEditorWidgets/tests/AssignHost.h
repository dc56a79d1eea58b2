#pragma once
// Answers the assignment requests as an editor window does: component
// entries, the parameter entries of each component address and the
// component address of each registration number; records what was asked.

#include <QMap>
#include <QObject>
#include <QStringList>

class AssignHost : public QObject {
    Q_OBJECT

public:
    QStringList components;
    QMap<QString, QStringList> parameters;
    QMap<QString, QString> addressMap; // registration number -> component address
    QList<int> cptRequests;
    QStringList parameterRequests;

public slots:
    void getCptList(int type, QStringList& list)
    {
        cptRequests.append(type);
        list = components;
    }
    void getParameterList(QString id, QStringList& list)
    {
        parameterRequests.append(id);
        list = parameters.value(id);
    }
    void getID(QString address, QString& id)
    {
        id = addressMap.value(address.split(QLatin1Char('_'), Qt::SkipEmptyParts).value(0));
    }
};
