#include "ToolPaletteDrag.h"

#include <QMimeData>

CToolPaletteDrag::CToolPaletteDrag(int tool, QObject* source) : QDrag(source)
{
    auto* data = new QMimeData;
    data->setData(kFormat, QByteArray(1, char(qint8(tool))));
    setMimeData(data);
}

CToolPaletteDrag::~CToolPaletteDrag() = default;

Qt::DropAction CToolPaletteDrag::dragCopy()
{
    return exec(Qt::CopyAction);
}
