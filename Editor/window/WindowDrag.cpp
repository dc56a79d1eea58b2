/*
 * Packs a short text into a private drag format and reads it back at the drop. The constructor
 * hands the encoded bytes to the drag's mime data; on the receiving side canDecodeWindowDrag
 * checks for the format and decodeWindowDrag restores the text.
 */
#include "WindowDrag.h"

#include <QDropEvent>
#include <QMimeData>

CSecretDrag::CSecretDrag(const QString& text, QObject* source) : QDrag(source)
{
    auto* data = new QMimeData;
    data->setData(kFormat, encode(text));
    setMimeData(data);
}

CSecretDrag::~CSecretDrag() = default;

QByteArray CSecretDrag::encode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(char(c.unicode() < 256 ? c.unicode() : 0));
    return bytes;
}

Qt::DropAction CSecretDrag::dragCopy()
{
    return exec(Qt::CopyAction);
}

bool canDecodeWindowDrag(const QMimeData* source)
{
    return source && source->hasFormat(CSecretDrag::kFormat);
}

bool decodeWindowDrag(QDropEvent* event, QString& text)
{
    const QByteArray data = event->mimeData() ? event->mimeData()->data(CSecretDrag::kFormat) : QByteArray();
    // A drag of another format ends here too, since data() is then empty.
    if (data.isEmpty())
        return false;
    event->accept();
    text = QString::fromLatin1(data);
    return true;
}
