#pragma once
// Controls that the window looks up by class name (amplifier and scene names),
// as the tests' own: the plug-in that ships them comes later. They keep what
// the window sends them.

#include "KXSignalTypes.h"

#include <QStringList>
#include <QWidget>

class NameProbe : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString devID MEMBER devId)
    Q_PROPERTY(QString ampID MEMBER ampId)
public:
    using QWidget::QWidget;
    QString devId;
    QString ampId;
    QStringList names;
    QList<SCENE_RECALL_INFO> scenes;
public slots:
    void setAmpName(const QString& name) { names.append(name); }
    void changeCurrentScene(const SCENE_RECALL_INFO& scene) { scenes.append(scene); }
};

class KXEAmpName : public NameProbe {
    Q_OBJECT
public:
    using NameProbe::NameProbe;
};

class KXESceneName : public NameProbe {
    Q_OBJECT
public:
    using NameProbe::NameProbe;
};

// A meter control as the window sees one: it keeps every value it is given.
class MeterProbe : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress MEMBER namedAddress)
    Q_PROPERTY(int meterValue READ meterValue WRITE setMeterValue)
    Q_PROPERTY(int peakValue READ peakValue WRITE setPeakValue)
public:
    using QWidget::QWidget;
    int meterValue() const { return meters.isEmpty() ? 0 : meters.last(); }
    void setMeterValue(int v) { meters.append(v); }
    int peakValue() const { return peaks.isEmpty() ? 0 : peaks.last(); }
    void setPeakValue(int v) { peaks.append(v); }
    QString namedAddress;
    QList<int> meters;
    QList<int> peaks;
};

// Classes the template panels look up by name.
class KXETotalButton : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class KXELibraryFileName : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress MEMBER namedAddress)
    Q_PROPERTY(bool useText MEMBER useText)
    Q_PROPERTY(QString text MEMBER text)
public:
    using QWidget::QWidget;
    QString namedAddress;
    bool useText = false;
    QString text;
};

class KXEUnitText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString meterType MEMBER meterType)
    Q_PROPERTY(int unitType MEMBER unitType)
public:
    using QWidget::QWidget;
    QString meterType;
    int unitType = 0;
};
