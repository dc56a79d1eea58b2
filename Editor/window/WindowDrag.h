#pragma once
// The drag of selected controls from one editor window to another: the
// format "KXE/editor" carries only the source window's place in the
// manager's window list, in decimal, one byte per character (the code below
// 256, else 0). The controls themselves stay with the source window, which
// holds their form description while the drag runs.

#include <QDrag>
#include <QLatin1String>
#include <QString>

class QDropEvent;
class QMimeData;

class CSecretDrag : public QDrag {
    Q_OBJECT
    Q_DISABLE_COPY(CSecretDrag)

public:
    static constexpr QLatin1String kFormat{"KXE/editor"};

    // `source` is the drag source and the drag's owner.
    CSecretDrag(const QString& text, QObject* source);
    ~CSecretDrag() override;

    [[nodiscard]] static QByteArray encode(const QString& text);
    // Runs the drag as a copy; returns when it has ended.
    Qt::DropAction dragCopy();
};

[[nodiscard]] bool canDecodeWindowDrag(const QMimeData* source);
// The text of a window drag; false, and the event left as it was, for
// empty data. Accepts the event otherwise.
bool decodeWindowDrag(QDropEvent* event, QString& text);
