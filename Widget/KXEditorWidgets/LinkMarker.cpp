/*
 * Paints a small link picture and turns the release of the left button into clicked. The owner
 * drives it: followOwner sets place and visibility together, and ownerEvent translates the owner's
 * own events into the matching step.
 */
#include "LinkMarker.h"

#include "BitmapText.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

KXELinkMarker::KXELinkMarker(QWidget* parent, const char* name) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    resize(9, 9);
}

KXELinkMarker::~KXELinkMarker() = default;

QPoint KXELinkMarker::cornerPosition(const QRect& owner, const QSize& markSize)
{
    // An owner at (100, 50) of 80 x 30 and a 9 x 9 mark give (171, 71); the mark's last pixel
    // (179, 79) is then the owner's last one too.
    return {owner.x() + owner.width() - markSize.width(), owner.y() + owner.height() - markSize.height()};
}

void KXELinkMarker::followOwner(const QWidget* owner, bool shown)
{
    move(cornerPosition(owner->geometry(), size()));
    setVisible(shown && !owner->isHidden() && parentWidget());
}

void KXELinkMarker::ownerEvent(const QWidget* owner, const QEvent* e, bool shown)
{
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        followOwner(owner, shown);
        break;
    // The mark is a sibling, not a child, so Qt does not show or hide it along with the owner.
    case QEvent::Show:
        if (shown)
            show();
        break;
    case QEvent::Hide:
        hide();
        break;
    case QEvent::ParentChange:
        raise();
        break;
    default:
        break;
    }
}

bool KXELinkMarker::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange)
        emit reparentSignal();
    return QWidget::event(e);
}

void KXELinkMarker::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mouseReleaseEvent(e);
}

void KXELinkMarker::paintEvent(QPaintEvent*)
{
    const QPixmap mark = loadCachedPixmap(QStringLiteral("LinkMark.png"));
    if (mark.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, mark);
}
