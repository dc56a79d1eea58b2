#pragma once
// Controls and lists shared by the control tests.

#include "RangeControlWidget.h"
#include "ValueCases.h"

#include <QCoreApplication>
#include <QMouseEvent>

// The base with its protected seams opened and its hooks counted.
class BoundControl : public KXERangeControlWidget {
public:
    using KXERangeControlWidget::KXERangeControlWidget;
    using KXERangeControlWidget::queryEditMode;
    using KXERangeControlWidget::queryEditorType;
    using KXERangeControlWidget::queryValueText;
    using KXERangeControlWidget::setOnlineFlag;

    int initCalls = 0;
    int propertyOpens = 0;
    QStringList valueHooks;
    QStringList rangeHooks;
    int flagChecks = 0;

    void initWidget() override
    {
        ++initCalls;
        KXERangeControlWidget::initWidget();
    }
    void openProperty() override { ++propertyOpens; }
    void currentValueChanged(const QString& address) override { valueHooks.append(address); }
    void currentRangeChanged(const QString& address) override { rangeHooks.append(address); }
    void checkFlags() override
    {
        ++flagChecks;
        KXERangeControlWidget::checkFlags();
    }
    void drawControl(QPainter* p) override { drawFrames(p); }
};

// A value-string list: address, value, display text, flags, extra flags.
inline QStringList valueStr(const QString& address, const QString& value, const QString& text, unsigned flags = 0,
                            unsigned exFlags = 0)
{
    return {address, value, text, QString::number(flags), QString::number(exFlags)};
}

// An indexed description list for the multi-address controls.
inline QStringList indexedInfo(int index, const QStringList& info, const QString& keepOthers = QString())
{
    QStringList list{QString::number(index)};
    list += info;
    if (!keepOthers.isNull())
        list.append(keepOthers);
    return list;
}

// A description of type 3 over [min, max] at value, showing text.
inline QStringList intInfo(int min, int max, int value, const QString& text = QString(), unsigned flags = 0,
                           unsigned exFlags = 0)
{
    QStringList info = prmInfoList(3, QString::number(min), QString::number(max), QString::number(min), "1",
                                   QString::number(value), flags, exFlags);
    info[6] = text.isNull() ? QString::number(value) : text;
    return info;
}

inline void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A move with the left button held and the modifiers.
inline void moveWith(QWidget* w, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(w, &e);
}

// Access mode bits of role 1 (bits 2 and 3 of the extra flags).
constexpr unsigned kRole1ReadOnly = 1u << 2;
constexpr unsigned kRole1Hidden = 2u << 2;
