#pragma once
// The drag of a placement tool from the tool palette: the format
// "KXE/editor/toolpalette" with exactly one byte, the tool's index as a
// signed 8-bit number. A panel that takes the drop inserts a new control of
// that tool at the drop point.

#include <QDrag>
#include <QLatin1String>
#include <QString>

class QDropEvent;
class QMimeData;

class CToolPaletteDrag : public QDrag {
    Q_OBJECT
    Q_DISABLE_COPY(CToolPaletteDrag)

public:
    static constexpr QLatin1String kFormat{"KXE/editor/toolpalette"};

    // `source` is the drag source and the drag's owner.
    CToolPaletteDrag(int tool, QObject* source);
    ~CToolPaletteDrag() override;

    // Runs the drag as a copy; returns when it has ended.
    Qt::DropAction dragCopy();
};

[[nodiscard]] bool canDecodeToolDrag(const QMimeData* source);
// The tool's index as decimal text; false, and the event left as it was, for
// empty data. Accepts the event otherwise.
bool decodeToolDrag(QDropEvent* event, QString& text);
