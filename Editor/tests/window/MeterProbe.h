#pragma once
// A control that the window looks up by its properties, as the tests' own:
// a meter that keeps every value it is given.

#include <QList>
#include <QString>
#include <QWidget>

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
