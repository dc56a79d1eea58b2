#pragma once
// Stand-ins for the dials of the value controls: the class names, bases and
// properties that the conversion copy reads and writes. The faders are the
// plug-in's own.

#include "Fader.h"
#include "RelativeFader.h"

#include <QColor>
#include <QWidget>

class KXEDial : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress MEMBER namedAddress)
    Q_PROPERTY(int lowerSignIndex MEMBER lowerSignIndex)
    Q_PROPERTY(int knobType MEMBER knobType)
    Q_PROPERTY(QColor knobColor MEMBER knobColor)
    Q_PROPERTY(QColor fillColor MEMBER fillColor)
    Q_PROPERTY(bool fillBackground MEMBER fillBackground)
    Q_PROPERTY(bool showScale MEMBER showScale)

public:
    using QWidget::QWidget;
    QString namedAddress;
    int lowerSignIndex = 0;
    int knobType = 0;
    QColor knobColor;
    QColor fillColor;
    bool fillBackground = false;
    bool showScale = false;
};

class KXESignDial : public KXEDial {
    Q_OBJECT

public:
    using KXEDial::KXEDial;
};
