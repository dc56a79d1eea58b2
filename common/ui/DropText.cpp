/*
 * Reads one named format of a drop as Latin-1 text, accepting the event only once data is found.
 */
#include "DropText.h"

#include <QDropEvent>
#include <QMimeData>

bool decodeDropText(const QString& format, QDropEvent* event, QString& text)
{
    if (!event || !event->mimeData())
        return false;
    const QByteArray data = event->mimeData()->data(format);
    if (data.isEmpty())
        return false;
    event->accept();
    text = QString::fromLatin1(data);
    return true;
}
