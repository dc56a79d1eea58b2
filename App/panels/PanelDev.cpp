/*
 * Turns a device record into slash-separated text and back, and wraps that text as the MIME data
 * of a drag. A drag begins in start, which packs the text into a KXDevDrag; a drop target gets the
 * text out with decode and rebuilds the record with fromDragText.
 */
#include "PanelDev.h"

#include "GuidPath.h"

#include <QDrag>
#include <QDropEvent>
#include <QStringList>

bool tagPANEL_DEV::operator==(const tagPANEL_DEV& other) const
{
    return device == other.device && amp == other.amp && id == other.id && model == other.model && name == other.name;
}

QString tagPANEL_DEV::dragText() const
{
    return QStringLiteral("%1/%2/%3/%4/%5")
        .arg(guidToString(device), guidToString(amp), QString::number(id), model, name);
}

tagPANEL_DEV tagPANEL_DEV::fromDragText(const QString& text)
{
    // Missing parts keep the defaults: text with three parts sets device, amp and id and leaves
    // model and name empty.
    tagPANEL_DEV record;
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() > 0)
        stringToGuid(parts[0], record.device);
    if (parts.size() > 1)
        stringToGuid(parts[1], record.amp);
    if (parts.size() > 2)
        record.id = LONG(parts[2].toInt());
    if (parts.size() > 3)
        record.model = parts[3];
    // A name such as "Hall/Left" was split in two above; joining the rest makes it whole again.
    if (parts.size() > 4)
        record.name = parts.mid(4).join(QLatin1Char('/'));
    return record;
}

const char* const KXDevDrag::mimeType = "secret/device";
KXDevDrag::Runner KXDevDrag::runner;

KXDevDrag::KXDevDrag(const QString& text, QWidget* source) : m_source(source)
{
    QByteArray bytes = text.toUtf8();
    bytes.append('\0');
    setData(QString::fromLatin1(mimeType), bytes);
}

bool KXDevDrag::decode(const QMimeData* data, QString& text)
{
    if (!data || !data->hasFormat(QString::fromLatin1(mimeType)))
        return false;
    const QByteArray bytes = data->data(QString::fromLatin1(mimeType));
    if (bytes.isEmpty())
        return false;
    const int end = int(bytes.indexOf('\0'));
    text = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    return true;
}

bool KXDevDrag::decode(const QDropEvent* event, QString& text)
{
    return event && decode(event->mimeData(), text);
}

Qt::DropAction KXDevDrag::start(const QString& text, QWidget* source, Qt::DropAction action)
{
    auto* drag = new QDrag(source);
    drag->setMimeData(new KXDevDrag(text, source));
    const Qt::DropAction done = runner ? runner(*drag, action) : drag->exec(action, action);
    // After exec Qt disposes of the drag itself; a runner takes the place of exec, so the object
    // is released here.
    if (runner)
        drag->deleteLater();
    return done;
}
