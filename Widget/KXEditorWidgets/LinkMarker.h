#pragma once
// The link mark of a control that opens a component editor on a click: a
// 9 x 9 sibling placed over the control's lower right corner, so that it
// stays visible and clickable above it. The owner creates it, places it and
// keeps it in step (position, visibility, stacking); the mark only paints
// "LinkMark.png" and reports a left click and a new parent.

#include <QWidget>

class KXELinkMarker : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KXELinkMarker)

public:
    explicit KXELinkMarker(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXELinkMarker() override;

    // Where a mark of markSize covers the lower right corner of owner (in
    // the coordinates of the owner's parent).
    [[nodiscard]] static QPoint cornerPosition(const QRect& owner, const QSize& markSize);
    // Moves the mark onto the owner's corner, shown when asked and the owner
    // is not hidden; never shown without a parent, where it would be a
    // window of its own.
    void followOwner(const QWidget* owner, bool shown);
    // Keeps in step with an event of the owner: moved and resized along,
    // shown and hidden with it, raised when it changes parent.
    void ownerEvent(const QWidget* owner, const QEvent* e, bool shown);

signals:
    void clicked();
    void reparentSignal();

protected:
    bool event(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
