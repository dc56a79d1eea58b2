#pragma once
// Drawn meters as an editor window binds them: built by the plug-in's
// catalogue under a parent of their own, attached to the stand-in host, their
// addresses described and their meter values written as properties, as the
// window's meter refresh writes them.

#include "ControlFixtures.h"
#include "MeterKinds.h"
#include "WidgetCatalogue.h"
#include "WidgetHost.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

template <class W>
struct MeterRig {
    QWidget parent;
    WidgetHost host;
    W* widget = nullptr;

    // Bar height 100 in the standard layout.
    explicit MeterRig(const char* key, const QSize& size = QSize(70, 105))
    {
        parent.resize(300, 300);
        widget = qobject_cast<W*>(WidgetCatalogue::create(QLatin1String(key), &parent, "meter"));
        if (!widget)
            return;
        widget->resize(size);
        host.attach(widget);
    }

    // Address index over [min, max] at value; text is the display text the
    // threshold markers show.
    void describe(int index, int min, int max, int value, const QString& text = QString(), unsigned flags = 0)
    {
        QStringList info = intInfo(min, max, value, QString(), flags);
        info[7] = text;
        widget->setPrmInfoList(indexedInfo(index, info, "1"));
    }
    void setValue(int index, int value)
    {
        const QString address = widget->multiControl()->addressList().value(index);
        widget->setValueStr(valueStr(address, QString::number(value), QString::number(value)));
    }
    // Runs the set-up the meter posted to itself.
    void settle() { QCoreApplication::sendPostedEvents(widget, KXEMeter::kSetupEvent); }
    void meterValue(int v) { widget->setProperty("meterValue", v); }
    void peakValue(int v) { widget->setProperty("peakValue", v); }
    [[nodiscard]] int level() const { return widget->painter().level; }
    [[nodiscard]] int peak() const { return widget->painter().peakLevel; }
    [[nodiscard]] int barHeight() const { return widget->painter().barRect.height(); }
    // The labels of the scale from the top down.
    [[nodiscard]] QStringList labels() const
    {
        QStringList out;
        for (const tagScaleInfo& info : widget->painter().scaleMap)
            if (!info.text.isEmpty())
                out << info.text;
        return out;
    }
};
