/*
 * Packs a tool number into a drag's data and reads it back at the drop, so writer and reader must
 * agree on the single byte.
 */
#include "ToolPaletteDrag.h"

#include <QDropEvent>
#include <QMimeData>

CToolPaletteDrag::CToolPaletteDrag(int tool, QObject* source) : QDrag(source)
{
    auto* data = new QMimeData;
    // Tool numbers end at 41 and so fit the signed byte; 24 comes back as the text "24".
    data->setData(kFormat, QByteArray(1, char(qint8(tool))));
    setMimeData(data);
}

CToolPaletteDrag::~CToolPaletteDrag() = default;

Qt::DropAction CToolPaletteDrag::dragCopy()
{
    return exec(Qt::CopyAction);
}

bool canDecodeToolDrag(const QMimeData* source)
{
    return source && source->hasFormat(CToolPaletteDrag::kFormat);
}

bool decodeToolDrag(QDropEvent* event, QString& text)
{
    const QByteArray data = event->mimeData() ? event->mimeData()->data(CToolPaletteDrag::kFormat) : QByteArray();
    if (data.isEmpty())
        return false;
    event->accept();
    text = QString::number(qint8(data.at(0)));
    return true;
}
