#pragma once
// The controls whose conversion the tests copy between: the plug-in's own
// dials, faders and relative fader.

#include "Fader.h"
#include "RelativeFader.h"

#include <QWidget>
