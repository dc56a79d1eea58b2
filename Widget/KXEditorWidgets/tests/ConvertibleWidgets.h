#pragma once
// A stand-in for the relative fader of the value controls: its class name and
// base, which the conversion reads. The dials and faders are the plug-in's own.

#include "Fader.h"

#include <QWidget>

class KXERelativeFader : public KXEFader {
    Q_OBJECT

public:
    explicit KXERelativeFader(QWidget* parent = nullptr) : KXEFader(parent, "fader") {}
};
