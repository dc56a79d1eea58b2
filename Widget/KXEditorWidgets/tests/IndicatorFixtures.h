#pragma once
// Lamps and alerts as an editor window binds them: built by the plug-in's
// catalogue under a parent, attached to the stand-in host, their addresses
// described as 0-or-1 values (or wider ones) and set through the host's
// lists. A property script edits the map of the plug-in's own dialog that
// the indicator opens.

#include "BaseAlertLamp.h"
#include "ControlFixtures.h"
#include "PropertyScript.h"
#include "WidgetCatalogue.h"
#include "WidgetHost.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QImage>
#include <QRegion>

#include <memory>

// An indicator of a catalogue key under a parent of its own, attached to a
// host; the widget is a child so that showing and hiding stay in the test.
template <class W>
struct IndicatorRig {
    QWidget parent;
    WidgetHost host;
    W* widget = nullptr;

    explicit IndicatorRig(const char* key, const QSize& size = QSize(40, 14))
    {
        widget = qobject_cast<W*>(WidgetCatalogue::create(QLatin1String(key), &parent, "indicator"));
        if (!widget)
            return;
        widget->resize(size);
        host.attach(widget);
    }

    // Address i described over [0, max] at value; flags go into the
    // description's flag words.
    void describe(int index, int value, int max = 1, unsigned flags = 0, unsigned exFlags = 0)
    {
        widget->setPrmInfoList(indexedInfo(index, intInfo(0, max, value, QString(), flags, exFlags), "1"));
    }
    // Each address described over [0, 1] at its value, in order.
    void describeAll(const QList<int>& values)
    {
        for (int i = 0; i < values.size(); ++i)
            describe(i, values.at(i));
    }
    // A new value of one address, as the host sends it.
    void setValue(const QString& address, int value, unsigned flags = 0, unsigned exFlags = 0)
    {
        widget->setValueStr(valueStr(address, QString::number(value), QString::number(value), flags, exFlags));
    }
};

// The colour at a pixel of what the widget paints.
inline QColor paintedAt(QWidget* w, const QPoint& at)
{
    return w->grab().toImage().pixelColor(at);
}

// How many pixels of the widget's rectangle its mask lets through.
inline int maskedPixels(const QWidget* w)
{
    int count = 0;
    for (const QRect& r : w->mask())
        count += (r & w->rect()).width() * (r & w->rect()).height();
    return count;
}

// How many pixels of the widget's one-pixel border its mask lets through, of
// how many there are.
inline std::pair<int, int> maskedBorder(const QWidget* w)
{
    const QRegion mask = w->mask();
    int inside = 0;
    int all = 0;
    for (int x = 0; x < w->width(); ++x)
        for (int y = 0; y < w->height(); ++y) {
            if (x != 0 && y != 0 && x != w->width() - 1 && y != w->height() - 1)
                continue;
            ++all;
            inside += mask.contains(QPoint(x, y)) ? 1 : 0;
        }
    return {inside, all};
}
