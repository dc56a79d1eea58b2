#include "RepaintPacer.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QEvent>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QScrollBar>
#include <QWidget>

#include <utility>

RepaintPacer::RepaintPacer(QWidget* target, int intervalMs)
    : QObject(target), m_target(target), m_intervalMs(intervalMs)
{
    m_content = target;
    m_release.setObjectName(QStringLiteral("release"));
    m_release.setSingleShot(true);
    m_release.setTimerType(Qt::PreciseTimer);
    connect(&m_release, &QTimer::timeout, this, &RepaintPacer::flush);
    target->installEventFilter(this);
    for (QObject* child : target->children())
        watchInput(child);
}

RepaintPacer::~RepaintPacer()
{
    // The target goes first as the pacer's parent; a pacer deleted alone
    // leaves its target as it found it.
    flush();
}

RepaintPacer* RepaintPacer::paceView(QAbstractItemView* view, int intervalMs)
{
    // The whole view is held, not only its rows: each insert also moves the
    // scroll bars, and a column widened for a new row repaints the header.
    auto* pacer = new RepaintPacer(view, intervalMs);
    pacer->m_content = view->viewport();
    for (QWidget* inner : view->findChildren<QWidget*>())
        pacer->watchInput(inner);
    // Announced before the view takes the change in, so that the view's own
    // repaint for it is one of those held back; a cell's change comes only
    // after, and its repaint is the one the pacer lets through.
    QAbstractItemModel* model = view->model();
    const auto note = [pacer] { pacer->noteChange(); };
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, pacer, note);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, pacer, note);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, pacer, note);
    connect(model, &QAbstractItemModel::columnsAboutToBeInserted, pacer, note);
    connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, pacer, note);
    connect(model, &QAbstractItemModel::columnsAboutToBeMoved, pacer, note);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, pacer, note);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, pacer, note);
    connect(model, &QAbstractItemModel::dataChanged, pacer, note);
    for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
        connect(bar, &QAbstractSlider::valueChanged, pacer, &RepaintPacer::flush);
    if (QItemSelectionModel* selection = view->selectionModel()) {
        connect(selection, &QItemSelectionModel::selectionChanged, pacer, &RepaintPacer::flush);
        connect(selection, &QItemSelectionModel::currentChanged, pacer, &RepaintPacer::flush);
    }
    return pacer;
}

RepaintPacer* RepaintPacer::paceProgress(QProgressBar* bar, int intervalMs)
{
    auto* pacer = new RepaintPacer(bar, intervalMs);
    // The bar tells its new value before it repaints for it.
    connect(bar, &QProgressBar::valueChanged, pacer, &RepaintPacer::noteChange);
    return pacer;
}

void RepaintPacer::noteChange()
{
    if (m_holding || !m_target || !m_sincePaint.isValid())
        return;
    const qint64 since = m_sincePaint.elapsed();
    // A hidden target paints nothing to hold; one whose updates someone
    // else turned off is theirs to turn on. A window with its updates off
    // drops what it had to repaint, and shows it stale after.
    if (since >= m_intervalMs || !m_target->isVisible() || !m_target->updatesEnabled() || m_target->isWindow())
        return;
    m_holding = true;
    m_target->setUpdatesEnabled(false);
    m_release.start(int(m_intervalMs - since));
}

void RepaintPacer::flush()
{
    m_release.stop();
    if (!std::exchange(m_holding, false) || !m_target)
        return;
    // The repaint that shows what was held paints what changes before it
    // too; the pace starts again from that paint.
    m_sincePaint.invalidate();
    m_target->setUpdatesEnabled(true);
}

void RepaintPacer::watchInput(QObject* object)
{
    if (object != m_target && object->isWidgetType())
        object->installEventFilter(this);
}

bool RepaintPacer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        if (watched == m_content)
            m_sincePaint.start();
        break;
    case QEvent::ChildAdded:
        // An index widget placed on the rows: a click on it shows at once.
        if (watched == m_target || watched == m_content)
            watchInput(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::Show:
    case QEvent::Resize:
        // Not a row's button that shows as its row comes.
        if (watched == m_target || watched == m_content)
            flush();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        flush();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
