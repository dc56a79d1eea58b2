#pragma once
// Stand-ins for the dials and faders of the value controls: the class names,
// bases and properties that the conversion copy reads and writes.

#include "RangeControlWidget.h"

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

class KXEFader : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(int lowerSignIndex MEMBER lowerSignIndex)
    Q_PROPERTY(QColor thumbColor MEMBER thumbColor)
    Q_PROPERTY(QColor baseColor MEMBER baseColor)
    Q_PROPERTY(QColor notchColor MEMBER notchColor)
    Q_PROPERTY(QColor scaleStringColor MEMBER scaleStringColor)
    Q_PROPERTY(bool fillBackground MEMBER fillBackground)
    Q_PROPERTY(bool showScale MEMBER showScale)
    Q_PROPERTY(int direction MEMBER direction)

public:
    explicit KXEFader(QWidget* parent = nullptr) : KXERangeControlWidget(parent, "fader") {}
    int lowerSignIndex = -1;
    QColor thumbColor;
    QColor baseColor;
    QColor notchColor;
    QColor scaleStringColor;
    bool fillBackground = false;
    bool showScale = false;
    int direction = 0;
};

class KXERelativeFader : public KXEFader {
    Q_OBJECT

public:
    using KXEFader::KXEFader;
};
