#pragma once
// A form control of the tests' own, set up by a window like any form control:
// it declares the window-facing signals and slots a bound control of the
// plug-in declares (or a chosen few), keeps what the window sends and emits
// on request.

#include "KXSignalTypes.h"

#include <QRect>
#include <QStringList>
#include <QWidget>

class ProbeBase : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // How many connections the signal has; the signal text as SIGNAL() gives it.
    int connectionsOf(const char* signal) const { return receivers(signal); }

signals:
    // Inherited by every probe: the window must connect through it.
    void propertiesChanged(QStringList names);
};

class ProbeControl : public ProbeBase {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(QStringList valueString READ valueString WRITE setValueString)
    Q_PROPERTY(QStringList prmInfo READ prmInfo WRITE setPrmInfo)
    Q_PROPERTY(int parameterType READ parameterType WRITE setParameterType)
    Q_PROPERTY(QString groupID READ groupID WRITE setGroupID)

public:
    using ProbeBase::ProbeBase;

    QString namedAddress() const { return m_address; }
    void setNamedAddress(const QString& a) { m_address = a; }
    QStringList valueString() const { return m_valueString; }
    void setValueString(const QStringList& v)
    {
        m_valueString = v;
        valueStrings.append(v);
    }
    QStringList prmInfo() const { return m_prmInfo; }
    void setPrmInfo(const QStringList& p) { m_prmInfo = p; }
    int parameterType() const { return m_parameterType; }
    void setParameterType(int t) { m_parameterType = t; }
    QString groupID() const { return m_groupId; }
    void setGroupID(const QString& g) { m_groupId = g; }

    void change(const KXPRM_VAL& value, int valueStatus = 0, int mouseStatus = 1)
    {
        emit valueChanged(m_address, QStringList(), value, valueStatus, mouseStatus);
    }
    void offset(int link, const KXPRM_VAL& value, int mouseStatus) { emit valueChanged(link, value, 3, mouseStatus); }
    int askEditorType()
    {
        int type = -1;
        emit getEditorType(type);
        return type;
    }

    QList<QStringList> valueStrings;
    QList<bool> peakHolds;
    QList<DWORD> roles;

public slots:
    void setPeakHold(bool on) { peakHolds.append(on); }
    void setCurrentRoleID(DWORD role) { roles.append(role); }

signals:
    void valueChanged(QString address, QStringList ids, KXPRM_VAL value, int valueStatus, int mouseStatus);
    void valueChanged(int link, KXPRM_VAL offset, int parameterType, int mouseStatus);
    void getEditorType(int& type);
    void resizeEnd(QRect before, QRect after);

private:
    QString m_address;
    QStringList m_valueString;
    QStringList m_prmInfo;
    int m_parameterType = 0;
    QString m_groupId;
};
