/*
 * Turns presses, drags and menu choices on four buttons into signals, and paints the state that
 * the slots and drag handlers store. A press asks for a switch, and the highlight moves only when
 * setSnapNumber() is called in answer. The first move after a press runs a drag in a nested loop;
 * the drop is handled by the area under the pointer, which may be a different instance from the
 * source. Drops ask before copying, menu choices do not, and both end in reportCopy(). Nested
 * loops and connected slots can delete an area, hence the QPointer checks before members are
 * touched again.
 */
#include "SnapArea.h"

#include "BitmapText.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

namespace {

ModalRunner g_snapQuestionRunner;
std::function<Qt::DropAction(QDrag*)> g_dragRunner;
// The area whose drag runs in this process: the toolkit names a drop's
// source only inside its own drag loop, and a drag may run in another
// (a test's runner).
QPointer<KXESnapArea> g_dragSource;

const char* const kButtonImages[KXESnapArea::kButtons] = {"SnapAButton.png", "SnapBButton.png", "SnapCButton.png",
                                                          "SnapDButton.png"};
constexpr QSize kButtonSize(27, 22);

QChar letter(int n)
{
    return QChar(QLatin1Char(char('A' + n)));
}

// The stored area is used only when the toolkit names no source at all; a source of another class
// gives null.
KXESnapArea* dropSource(const QDropEvent* e)
{
    if (auto* source = qobject_cast<KXESnapArea*>(e->source()))
        return source;
    return e->source() ? nullptr : g_dragSource.data();
}

} // namespace

void setSnapQuestionRunner(ModalRunner runner)
{
    g_snapQuestionRunner = std::move(runner);
}

void setSnapDragRunner(std::function<Qt::DropAction(QDrag*)> runner)
{
    g_dragRunner = std::move(runner);
}

KXESnapArea::KXESnapArea(QWidget* parent, const char* name) : QLabel(parent)
{
    // The object name is more than a label: drops between two areas are accepted only when their
    // names are equal.
    setObjectName(QString::fromLatin1(name));
    const QPixmap background = loadCachedPixmap(QStringLiteral("SnapArea.png"));
    setPixmap(background);
    setFixedSize(background.isNull() ? QSize(162, 26) : background.size());
    setAcceptDrops(true);
}

KXESnapArea::~KXESnapArea()
{
    delete m_menu;
}

QRect KXESnapArea::buttonRect(int n)
{
    // Buttons are 27 wide and start 33 apart, so buttonAt() finds none in the 6-pixel gaps. Button
    // 3 covers x 133 to 159, inside the fallback width of 162.
    return QRect(QPoint(34 + 33 * n, 2), kButtonSize);
}

int KXESnapArea::buttonAt(const QPoint& p)
{
    for (int n = 0; n < kButtons; ++n)
        if (buttonRect(n).contains(p))
            return n;
    return -1;
}

// The caller owns the result until it is handed to a QDrag, which takes it over.
QMimeData* KXESnapArea::makeSnapData(int n)
{
    auto* data = new QMimeData;
    data->setData(QLatin1String(kMimeType), QString(letter(n)).toUtf8());
    return data;
}

int KXESnapArea::decodeSnap(const QMimeData* data)
{
    if (!data || !data->hasFormat(QLatin1String(kMimeType)))
        return -1;
    const QString text = QString::fromUtf8(data->data(QLatin1String(kMimeType)));
    // Exactly one letter in range counts: "C" gives 2, while "AB", "c" or empty data gives -1.
    if (text.size() != 1 || text.at(0) < QLatin1Char('A') || text.at(0) > QLatin1Char('D'))
        return -1;
    return text.at(0).unicode() - 'A';
}

// ---- the manager's side -------------------------------------------------------------------------------

void KXESnapArea::setSnapNumber(const int n)
{
    // The number is not range-checked; with a value outside 0 to 3, no button is painted as
    // current.
    if (n == m_snapNumber)
        return;
    m_snapNumber = n;
    update();
}

void KXESnapArea::setModifyStatus(int n)
{
    if (n < 0 || n >= kButtons || m_modified[size_t(n)])
        return;
    m_modified[size_t(n)] = true;
    update();
}

void KXESnapArea::clearModifyStatus()
{
    clearModifyStatus(-1);
}

void KXESnapArea::clearModifyStatus(int n)
{
    if (n == -1) {
        m_modified.fill(false);
        update();
        return;
    }
    if (n < 0 || n >= kButtons || !m_modified[size_t(n)])
        return;
    m_modified[size_t(n)] = false;
    update();
}

void KXESnapArea::clearDropFrame()
{
    if (m_dropFrame == -1)
        return;
    m_dropFrame = -1;
    update();
}

// Puts the pointer state back to idle. mouseMoveEvent() calls it after a drag, because the drag
// loop consumes the release that would otherwise do this.
void KXESnapArea::destroyedDragObj()
{
    m_pressed = false;
    m_dragStarted = false;
    clearDropFrame();
}

// ---- the pointer --------------------------------------------------------------------------------------

bool KXESnapArea::askEditMode()
{
    // The answer comes back through the reference, so the slot must run directly, not queued. With
    // nothing connected, the area counts as not in edit mode.
    bool editMode = false;
    emit isEditMode(editMode);
    return editMode;
}

void KXESnapArea::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || askEditMode())
        return;
    const int n = buttonAt(e->position().toPoint());
    if (n == -1)
        return;
    // Pressing the current button emits nothing but still arms a drag.
    m_pressed = true;
    // The manager answers through "snapNumber" once the switch is done.
    if (n != m_snapNumber)
        emit changeSnap(n);
}

void KXESnapArea::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_pressed || m_dragStarted || askEditMode())
        return;
    // Set before the hit test: if the first move lands in a gap, no drag starts until the button
    // is released and pressed again. The snapshot dragged is the one under the pointer at this
    // move.
    m_dragStarted = true;
    const int n = buttonAt(e->position().toPoint());
    if (n == -1)
        return;
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(makeSnapData(n));
    if (m_dragTimer != 0)
        killTimer(m_dragTimer);
    // The timer runs on inside the drag loop, and its id doubles as the guard flag: nonzero means
    // the guard is still active.
    m_dragTimer = startTimer(kDragGuard);
    const QPointer<KXESnapArea> self(this);
    g_dragSource = this;
    if (g_dragRunner)
        g_dragRunner(drag);
    else
        drag->exec(Qt::CopyAction);
    // The toolkit deletes the drag object only later: the drag is over now.
    if (drag)
        drag->deleteLater();
    // The area may have been deleted during the drag, so no member may be touched before this
    // check.
    if (!self)
        return;
    g_dragSource = nullptr;
    destroyedDragObj();
}

void KXESnapArea::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
    m_dragStarted = false;
    clearDropFrame();
}

void KXESnapArea::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_dragTimer || m_dragTimer == 0) {
        QLabel::timerEvent(e);
        return;
    }
    killTimer(m_dragTimer);
    m_dragTimer = 0;
    // A drop frame recorded during the guard was not painted; this repaint shows it.
    update();
}

// ---- drag and drop ------------------------------------------------------------------------------------

bool KXESnapArea::permittedSource(const QObject* source)
{
    if (!source)
        return false;
    // Type 0 accepts a drag from any area of the same name; other types, including the default
    // when nobody answers, accept only this area's own.
    int type = 1;
    emit getEditorType(type);
    if (type == 0)
        return source->objectName() == objectName();
    return source == this;
}

void KXESnapArea::dragEnterEvent(QDragEnterEvent* e)
{
    if (permittedSource(dropSource(e)))
        e->setAccepted(e->mimeData() && e->mimeData()->hasFormat(QLatin1String(kMimeType)));
}

void KXESnapArea::dragMoveEvent(QDragMoveEvent* e)
{
    KXESnapArea* source = dropSource(e);
    if (!permittedSource(source))
        return;
    const int dragged = decodeSnap(e->mimeData());
    if (dragged == -1)
        return;
    e->accept();
    const int under = buttonAt(e->position().toPoint());
    const bool otherArea = source != this;
    // Dragging B over B of the same area gives no target, but B of another area is a valid one.
    const int target = under != -1 && (otherArea || under != dragged) ? under : -1;
    if (target != m_dropFrame || otherArea) {
        m_dropFrame = target;
        update();
    }
}

void KXESnapArea::dragLeaveEvent(QDragLeaveEvent*)
{
    clearDropFrame();
}

void KXESnapArea::dropEvent(QDropEvent* e)
{
    KXESnapArea* source = dropSource(e);
    if (!source || source->objectName() != objectName())
        return;
    const int src = decodeSnap(e->mimeData());
    if (src != -1) {
        e->accept();
        const int dst = buttonAt(e->position().toPoint());
        if (dst != -1 && (source != this || src != dst) && m_dragTimer == 0) {
            // The question runs a nested loop in which this area can be deleted; the frame and
            // flags are reset only if it survives.
            const QPointer<KXESnapArea> self(this);
            copySnap(src, source, dst, this);
            if (!self)
                return;
        }
        clearDropFrame();
    }
    m_pressed = false;
    m_dragStarted = false;
}

void KXESnapArea::copySnap(int src, KXESnapArea* source, int dst, KXESnapArea* target)
{
    GuardedRun<QMessageBox> box(new QMessageBox(QMessageBox::NoIcon, tr("Snap Copy"),
                                                tr("Copying data from %1 to %2").arg(letter(src), letter(dst))
                                                    + QStringLiteral(".\n") + tr("Are you sure?"),
                                                QMessageBox::Yes | QMessageBox::No, parentWidget()));
    box->setObjectName(objectName());
    box->setDefaultButton(QMessageBox::No);
    const QPointer<KXESnapArea> sourceAlive(source);
    const QPointer<KXESnapArea> targetAlive(target);
    // Yes is not enough: both areas must also have outlived the question. No is the default, so
    // Enter copies nothing.
    if (box.exec(g_snapQuestionRunner) != QMessageBox::Yes || !sourceAlive || !targetAlive)
        return;
    reportCopy(src, source, dst, target);
}

// One copy is reported twice, first naming the target area and then the source area. A slot of the
// first signal may delete this area, which then drops the second.
void KXESnapArea::reportCopy(int src, KXESnapArea* source, int dst, KXESnapArea* target)
{
    const QPointer<KXESnapArea> self(this);
    emit copySnap(src, dst, static_cast<QObject*>(target));
    if (self)
        emit copySnap(src, static_cast<QObject*>(source), dst);
}

// ---- the context menu ---------------------------------------------------------------------------------

void KXESnapArea::contextMenuEvent(QContextMenuEvent* e)
{
    if (askEditMode())
        return;
    delete m_menu;
    m_menu = nullptr;
    // popup() returns at once, so the source is kept in a member until a choice arrives.
    m_menuSource = buttonAt(e->pos());
    if (m_menuSource == -1)
        return;
    m_menu = new QMenu(this);
    int position = 0;
    for (int n = 0; n < kButtons; ++n) {
        if (n == m_menuSource)
            continue;
        QAction* action = m_menu->addAction(tr("Copying data from %1 to %2").arg(letter(m_menuSource), letter(n)));
        // Entries are numbered without the source: for B, the entries A, C and D carry 0, 1 and 2.
        action->setData(position++);
    }
    connect(m_menu, &QMenu::triggered, this, [this](QAction* action) { selectContextMenu(action->data().toInt()); });
    m_menu->popup(e->globalPos());
}

void KXESnapArea::selectContextMenu(int id)
{
    if (id < 0 || id > 2 || m_menuSource < 0 || m_menuSource >= kButtons)
        return;
    // The p-th snapshot other than the source.
    const int dst = id < m_menuSource ? id : id + 1;
    reportCopy(m_menuSource, this, dst, this);
}

// ---- painting -----------------------------------------------------------------------------------------

void KXESnapArea::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    QPainter p(this);
    for (int n = 0; n < kButtons; ++n) {
        const QPixmap strip = loadCachedPixmap(QLatin1String(kButtonImages[n]));
        if (strip.isNull())
            continue;
        // The strip stacks four rows of 22 pixels: plain at 0, current at 22, modified at 44, and
        // both at 66.
        const int y = (n == m_snapNumber ? 22 : 0) + (m_modified[size_t(n)] ? 44 : 0);
        p.drawPixmap(buttonRect(n).topLeft(), strip, QRect(QPoint(0, y), kButtonSize));
    }
    if (m_dragTimer == 0 && m_dropFrame >= 0 && m_dropFrame < kButtons) {
        p.setPen(QPen(Qt::cyan, 0));
        p.setBrush(Qt::NoBrush);
        // The old toolkit's 27 x 22 outline.
        const QRect r = buttonRect(m_dropFrame);
        // A one-pixel pen draws one pixel beyond the given width and height, so 26 x 21 covers
        // exactly 27 x 22.
        p.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
    }
}
