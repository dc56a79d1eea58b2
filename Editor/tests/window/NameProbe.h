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
