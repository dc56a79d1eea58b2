#pragma once
// Faders on a window with the stand-in host, laid out as the host's first
// descriptor lays them out.

#include "ControlFixtures.h"
#include "Fader.h"
#include "WidgetHost.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include <memory>

// A fader with its auto-repeat reachable; without Q_OBJECT it keeps the
// class name (and the dialog rules) of F.
template <class F>
class Probe : public F {
public:
    using F::F;
    using F::isDragging;
    using F::repeatTimerId;
    // One tick of the auto-repeat timer, as the toolkit delivers it.
    void tick()
    {
        QTimerEvent e(repeatTimerId());
        QCoreApplication::sendEvent(this, &e);
    }
};

// The knob of the test faders is 41 pixels long; a groove of 177 leaves a
// travel of 136 pixels.
constexpr int kTestTravel = 136;
constexpr int kTestLength = kTestTravel + 41;
inline const QString kFaderAddress = QStringLiteral("_0_5_0_0_1_");

// A description of type 3 over 0 to 136 (one unit a pixel), default 20.
inline QStringList pixelInfo(int value, unsigned flags = 0)
{
    return prmInfoList(3, "0", QString::number(kTestTravel), "20", "1", QString::number(value), flags);
}

template <class F = KXEFader>
struct FaderRig {
    QWidget top;
    Probe<F>* fader = nullptr;
    WidgetHost host;

    // direction 0: a vertical fader of 60 x kTestLength; else horizontal,
    // kTestLength x 40 with a lying knob.
    explicit FaderRig(int direction = 0, int notchNumber = 0)
    {
        top.resize(400, 300);
        fader = new Probe<F>(&top, "fader");
        fader->setDirection(direction);
        fader->setNotchNumber(notchNumber);
        if (direction == 0) {
            fader->setGeometry(10, 10, 60, kTestLength);
        } else {
            fader->setKnobSize(QSize(41, 23));
            fader->setGeometry(10, 10, kTestLength, 40);
        }
        host.attach(fader);
        fader->setNamedAddress(kFaderAddress);
    }
    // Applies a descriptor and runs the layout it asks for.
    void describe(const QStringList& info)
    {
        fader->setPrmInfo(info);
        layout();
    }
    void layout() { QCoreApplication::sendPostedEvents(fader, KXEBaseSlider::kLayoutRequest); }
    [[nodiscard]] QStringList labels() const
    {
        QStringList out;
        for (const tagNotchInfo& n : fader->notchMap())
            if (n.kind == 0)
                out << n.text;
        return out;
    }
};
