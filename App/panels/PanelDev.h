#pragma once
// One device or amplifier as the system view creator places it in a cell,
// and the drag that carries it between the device list and the cells. The
// drag carries the record as text under "secret/device": UTF-8 followed by
// one zero byte. GUI thread.

#include "WinTypes.h"

#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QDrag;
class QDropEvent;

struct tagPANEL_DEV {
    GUID device{};
    // The null GUID when the record stands for a whole device.
    GUID amp{};
    LONG id = 0;
    // Picks the template within a view type.
    QString model;
    QString name;

    bool operator==(const tagPANEL_DEV& other) const;
    bool operator!=(const tagPANEL_DEV& other) const { return !(*this == other); }

    // "<device>/<amp>/<id>/<model>/<name>".
    [[nodiscard]] QString dragText() const;
    // Everything from the fifth part on is the name, "/" included; an ID that
    // is no number reads 0.
    static tagPANEL_DEV fromDragText(const QString& text);
};
using PANEL_DEV = tagPANEL_DEV;

class KXDevDrag : public QMimeData {
    Q_OBJECT
public:
    static const char* const mimeType;

    KXDevDrag(const QString& text, QWidget* source);
    // The widget the drag started from; null once it is gone.
    [[nodiscard]] QWidget* sourceWidget() const { return m_source; }

    // The drag text of the data: false without "secret/device" data or with
    // empty data; the bytes up to the first zero byte otherwise.
    static bool decode(const QMimeData* data, QString& text);
    static bool decode(const QDropEvent* event, QString& text);

    // Runs a drag of text from source with the one action offered; returns
    // when the drag ends.
    static Qt::DropAction start(const QString& text, QWidget* source, Qt::DropAction action);

    // Tests: carries out the drag in place of the window system's loop.
    using Runner = std::function<Qt::DropAction(QDrag& drag, Qt::DropAction action)>;
    static Runner runner;

private:
    QPointer<QWidget> m_source;
};
