/*
 * Stands between the document's link data and the link window. Document notifications become
 * numbered events that the manager posts to itself and hands to the window later, from the event
 * loop. Reads go straight to the editor manager and give false, 0 or an empty text on failure;
 * writes first pass linkWritesAllowed and then send a freshly filled link record. Objects are
 * addressed by slash-joined paths such as device/amplifier/memory/link. The window is made on
 * first use, and link changes notified before that are dropped.
 */
#include "PrmLinkMng.h"

#include "EditorEvents.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "PrmLinkDevDesc.h"
#include "PrmLinkDlgOps.h"
#include "PrmValue.h"
#include "SharedGuids.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <cstring>

namespace {

// The class's assertions warn and go on, as the window's operations do.
void linkAssert(bool condition, const char* text, int line)
{
    if (!condition) {
        // Prints the bare file name; a __FILE__ without a forward slash is printed whole.
        const char* file = std::strrchr(__FILE__, '/');
        qWarning("ASSERT: \"%s\" in %s (%d)", text, file ? file + 1 : __FILE__, line);
    }
}
// A macro, so that the text and line are those of the failed check. Execution goes on after it, so
// code that depends on the condition has to test it again.
#define LINK_ASSERT(condition) linkAssert((condition), #condition, __LINE__)

// The current state's request word: 1 the current area.
constexpr DWORD kCurrentArea = 1;
// The device state in which links are only shown.
constexpr int kDevStateReadOnly = 2;
// The parameter record's request words and the reversed attribute.
constexpr DWORD kPrmRange = 0x8B;
constexpr DWORD kPrmValueText = 32;
constexpr DWORD kPrmReversed = 0x400000;
constexpr DWORD kPrmName = 64;
constexpr DWORD kPrmAttributes = 256;
// The link state in the attribute word.
constexpr DWORD kLinkStateShift = 12;
// Applied after the shift, so the state occupies bits 12 and 13 of the attribute word.
constexpr DWORD kLinkStateMask = 0x3;

// The QString::arg overload that fills several places at once takes texts only, so path numbers
// are converted here first.
QString numberText(int n)
{
    return QString::number(n);
}

QString joined(const QString& a, const QString& b)
{
    // Both texts go into a single arg call; chained calls would search the text just inserted for
    // place markers again.
    return QStringLiteral("%1/%2").arg(a, b);
}

QString memoryPath(const QString& dev, const QString& amp, int memory)
{
    return QStringLiteral("%1/%2/%3").arg(dev, amp, numberText(memory));
}

// A range end as the link window shows it: trimmed, the infinity sign for
// the document's "INFINITY", the unit directly after.
QString rangeText(const tagKXPRM& prm, const QString& unit)
{
    // The replacement works inside a longer text too: " -INFINITY " with the unit "dB" becomes the
    // minus sign, the infinity sign and "dB", without spaces.
    QString text = wideToString(prm.vals[kxPrmTextSlot].value.str).trimmed();
    text.replace(QStringLiteral("INFINITY"), QString(QChar(0x221E)));
    if (!unit.isEmpty())
        text += unit;
    return text;
}

} // namespace

// ---- link events ----------------------------------------------------------------------------------------

KXEPrmLinkCustomEvent::KXEPrmLinkCustomEvent(int number, const QString& path) : QEvent(QEvent::Type(number)), path(path)
{
}

KXEPrmLinkCustomEvent::KXEPrmLinkCustomEvent(int number, const QString& path, const tagKXLINK& record)
    : KXEPrmLinkCustomEvent(number, path)
{
    // The event is read only after the notify call has returned, so it takes the record into a
    // member of its own instead of keeping a reference to the notifier's.
    link.assign(record);
}

KXEPrmLinkCustomEvent::KXEPrmLinkCustomEvent(int number, const QString& path, const tagKXLINK_ITEM& record)
    : KXEPrmLinkCustomEvent(number, path)
{
    item.assign(record);
}

KXEPrmLinkCustomEvent::KXEPrmLinkCustomEvent(int number, const QString& path, const tagKXDEV& record)
    : KXEPrmLinkCustomEvent(number, path)
{
    device.assign(record);
}

KXEPrmLinkCustomEvent::KXEPrmLinkCustomEvent(int number, const QString& path, const tagKXAMP& record)
    : KXEPrmLinkCustomEvent(number, path)
{
    amp.assign(record);
}

// ---- geometry --------------------------------------------------------------------------------------------

QRect placeOnScreen(const QRect& saved, const QSize& screen)
{
    // A window larger than the screen would be pushed to a negative position
    // by the right and bottom adjustment, out of the user's reach: it keeps
    // its corner on the screen and is shrunk to it instead.
    const int w = qMin(saved.width(), screen.width());
    const int h = qMin(saved.height(), screen.height());
    // The left edge is clamped first, then the right one. On a 1920 wide screen a window saved at
    // x 1800 with width 400 would end at 2200, so x becomes 1520; one saved 2500 wide has already
    // been cut to 1920 and lands at x 0.
    int x = qMax(saved.x(), 0);
    if (x + w > screen.width())
        x = screen.width() - w;
    int y = qMax(saved.y(), 0);
    if (y + h > screen.height())
        y = screen.height() - h;
    return QRect(qMax(x, 0), qMax(y, 0), w, h);
}

// Writes x/y/width/height, the order geometryFromText reads back; the two must change together.
QString geometryText(const QRect& geometry)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height());
}

QRect geometryFromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    // A part that is absent or not a number counts as 0, so "10/20" gives a rectangle at 10, 20 of
    // zero size.
    const auto part = [&](int i) { return i < parts.size() ? parts.at(i).toInt() : 0; };
    return QRect(part(0), part(1), part(2), part(3));
}

// ---- the manager ------------------------------------------------------------------------------------------

CPrmLinkMng::CPrmLinkMng(CKXEditorMngCore* mng)
    : m_pEditorMngCore(mng), m_pLinkDevDesc(new KXEPrmLinkDevDesc(mng, this))
{
}

CPrmLinkMng::~CPrmLinkMng()
{
    // The window goes first, while the description reader still exists, because cptRestrictions
    // uses the reader without a null check. Deleting the reader here also takes it off this
    // object's child list, so QObject does not delete it a second time.
    m_pPrmLinkDlg.reset();
    delete m_pLinkDevDesc;
}

namespace {

CPrmLinkMng::DialogFactory& defaultDialogFactory()
{
    // A function-local static is constructed at its first use, so a factory may be registered even
    // during the static initialisation of another source file. Until one is set it is empty, and
    // createLinkDialog makes no window.
    static CPrmLinkMng::DialogFactory factory;
    return factory;
}

} // namespace

// Counts for managers that have neither a window nor a factory of their own yet; a window already
// made is kept.
void CPrmLinkMng::setDefaultDialogFactory(DialogFactory factory)
{
    defaultDialogFactory() = std::move(factory);
}

// Can be called repeatedly: the window is made once, and later calls only ask for its editable
// state again. The manager's own factory goes before the default one, and with neither the window
// stays null, so callers have to check it.
void CPrmLinkMng::createLinkDialog()
{
    if (!m_pPrmLinkDlg) {
        const DialogFactory& factory = m_dialogFactory ? m_dialogFactory : defaultDialogFactory();
        if (factory)
            m_pPrmLinkDlg = factory(this);
    }
    // Posted rather than called, so the window gets its editable state from the event loop, after
    // the caller has finished showing or placing it.
    post(new KXEPrmLinkCustomEvent(1028), true);
}

void CPrmLinkMng::showLinkDialog(bool show)
{
    // Hiding never creates the window, and a hidden one is kept, so it goes on receiving link
    // events and is current when shown again.
    if (!show) {
        if (m_pPrmLinkDlg)
            m_pPrmLinkDlg->window()->hide();
        return;
    }
    createLinkDialog();
    LINK_ASSERT(m_pPrmLinkDlg != NULL);
    if (!m_pPrmLinkDlg)
        return;
    m_pPrmLinkDlg->window()->show();
    m_pPrmLinkDlg->window()->raise();
}

void CPrmLinkMng::restoreDialogGeometry()
{
    const QString text = m_pEditorMngCore ? m_pEditorMngCore->linkDialogGeometry() : QString();
    // Without a saved geometry the window is not created here; it waits for the first
    // showLinkDialog.
    if (text.isEmpty())
        return;
    createLinkDialog();
    LINK_ASSERT(m_pPrmLinkDlg != NULL);
    if (!m_pPrmLinkDlg)
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize();
    m_pPrmLinkDlg->window()->setGeometry(placeOnScreen(geometryFromText(text), size));
}

void CPrmLinkMng::saveDialogGeometry()
{
    // Without a window nothing is stored, so the geometry saved earlier stays in place.
    if (m_pPrmLinkDlg && m_pEditorMngCore)
        m_pEditorMngCore->storeLinkDialogGeometry(geometryText(m_pPrmLinkDlg->window()->geometry()));
}

void CPrmLinkMng::setDeviceState(int state)
{
    // The state is stored even when there is no window. The event is then discarded, but
    // createLinkDialog posts another one, which applies the stored state to the new window.
    m_nDevState = state;
    post(new KXEPrmLinkCustomEvent(1028));
}

void CPrmLinkMng::reselectDialogPage()
{
    if (m_pPrmLinkDlg)
        m_pPrmLinkDlg->reselectCurrentPage();
}

void CPrmLinkMng::hideDialogPopups()
{
    if (m_pPrmLinkDlg)
        m_pPrmLinkDlg->hidePopups();
}

void CPrmLinkMng::accelKeyEvent(QKeyEvent* event)
{
    if (event && m_pEditorMngCore)
        m_pEditorMngCore->forwardAccelKey(*event);
}

// The global half of linkWritesAllowed, applied to the whole window. The state of a single
// amplifier is not considered here, so a local write can still be refused while the window is
// editable.
void CPrmLinkMng::updateEditable()
{
    if (!m_pPrmLinkDlg)
        return;
    const bool flag = m_pEditorMngCore && m_pEditorMngCore->mayEditLinks();
    m_pPrmLinkDlg->setEditable(m_nDevState != 2 && flag);
}

// The gate that the write and remove methods below pass before they touch the document. A true
// result also means that m_pEditorMngCore is set, which is why they use it without a check of
// their own.
bool CPrmLinkMng::linkWritesAllowed(const QString& path, bool local)
{
    if (!m_pEditorMngCore || m_nDevState == kDevStateReadOnly || !m_pEditorMngCore->mayEditLinks())
        return false;
    if (!local)
        return true;
    DWORD state = 0;
    // A local link lives in one amplifier, whose own state counts.
    const QString amp = path.section(QLatin1Char('/'), 0, 1);
    // Only a state that was read and is read-only blocks the write; when the amplifier's state
    // cannot be read, the checks above decide alone.
    return !m_pEditorMngCore->getDevState(amp, &state) || state != DWORD(kDevStateReadOnly);
}

// Takes over the event, which must come from new: Qt deletes a posted event after delivery, and a
// discarded one is deleted here. With always set, the event is queued even before the window
// exists, and customEvent decides at delivery whether there is a window to receive it.
void CPrmLinkMng::post(KXEPrmLinkCustomEvent* event, bool always)
{
    if (!always && !m_pPrmLinkDlg) {
        delete event;
        return;
    }
    // Events of equal priority reach one receiver in the order they were posted, so a link
    // notified before its items is also added to the window before them.
    QCoreApplication::postEvent(this, event);
}

// ---- notify operations --------------------------------------------------------------------------------------

void CPrmLinkMng::notifyGPLinkChanged(const QString& p, const tagKXLINK& r)
{
    post(new KXEPrmLinkCustomEvent(1000, p, r));
}
void CPrmLinkMng::notifyLocalLinkChanged(const QString& p, const tagKXLINK& r)
{
    // A local record with component link number 0 belongs to a parameter link, any other number to
    // a component link; the two are shown by different window operations.
    post(new KXEPrmLinkCustomEvent(r.cLinkId == 0 ? 1001 : 1003, p, r));
}
void CPrmLinkMng::notifyGCLinkChanged(const QString& p, const tagKXLINK& r)
{
    post(new KXEPrmLinkCustomEvent(1002, p, r));
}
void CPrmLinkMng::notifyGCLinkMemberChanged(const QString& p, const tagKXLINK& r)
{
    // Shares its number with the change of the link itself, so both end in updateGCLink and only
    // the path and record tell them apart.
    post(new KXEPrmLinkCustomEvent(1002, p, r));
}
void CPrmLinkMng::notifyAreaChanged(const QString& p)
{
    post(new KXEPrmLinkCustomEvent(1004, p));
}
void CPrmLinkMng::notifyDeviceChanged(const QString& p, const tagKXDEV& r)
{
    post(new KXEPrmLinkCustomEvent(1005, p, r));
}
void CPrmLinkMng::notifyAmpChanged(const QString& p, const tagKXAMP& r)
{
    post(new KXEPrmLinkCustomEvent(1006, p, r));
}
void CPrmLinkMng::notifyLocalLinksReload(const QString& p)
{
    post(new KXEPrmLinkCustomEvent(1007, p));
}
void CPrmLinkMng::notifyGPLinkAdded(const QString& p, const tagKXLINK& r)
{
    post(new KXEPrmLinkCustomEvent(1008, p, r));
}
void CPrmLinkMng::notifyGPLinkItemAdded(const QString& p, const tagKXLINK_ITEM& r)
{
    post(new KXEPrmLinkCustomEvent(1009, p, r));
}
void CPrmLinkMng::notifyLPLinkAdded(const QString& p, const tagKXLINK& r)
{
    post(new KXEPrmLinkCustomEvent(1010, p, r));
}
void CPrmLinkMng::notifyLPLinkItemAdded(const QString& p, const tagKXLINK_ITEM& r)
{
    post(new KXEPrmLinkCustomEvent(1011, p, r));
}
void CPrmLinkMng::notifyGCLinkAdded(const QString& p, const tagKXLINK& r)
{
    post(new KXEPrmLinkCustomEvent(1012, p, r));
}
void CPrmLinkMng::notifyGCComponentAdded(const QString& p, const tagKXLINK_ITEM& r)
{
    post(new KXEPrmLinkCustomEvent(1013, p, r));
}
void CPrmLinkMng::notifyLCComponentAdded(const QString& p, const tagKXLINK& r)
{
    post(new KXEPrmLinkCustomEvent(1014, p, r));
}
// Queued even without a window, so a window made before the event is delivered still learns the
// new area.
void CPrmLinkMng::notifyCurrentChanged(const tagKXCUR& current)
{
    // Bit 0 of the change word: the current area changed.
    if (current.flags & 0x1)
        post(new KXEPrmLinkCustomEvent(1015, guidToString(current.area.id)), true);
}
void CPrmLinkMng::notifyGPLinkRemoved(const QString& p)
{
    post(new KXEPrmLinkCustomEvent(1018, p));
}
void CPrmLinkMng::notifyGPLinkItemRemoved(const QString& p)
{
    post(new KXEPrmLinkCustomEvent(1019, p));
}
void CPrmLinkMng::notifyLPLinkRemoved(const QString& p)
{
    post(new KXEPrmLinkCustomEvent(1020, p));
}
void CPrmLinkMng::notifyLPLinkItemRemoved(const QString& p)
{
    post(new KXEPrmLinkCustomEvent(1021, p));
}
void CPrmLinkMng::notifyGCLinkRemoved(const QString& p)
{
    post(new KXEPrmLinkCustomEvent(1022, p));
}
void CPrmLinkMng::notifyGCComponentRemoved(const QString& p)
{
    post(new KXEPrmLinkCustomEvent(1023, p));
}
void CPrmLinkMng::notifyLCLinkRemoved(const QString& p, const tagKXLINK& r)
{
    post(new KXEPrmLinkCustomEvent(1024, p, r));
}
void CPrmLinkMng::notifyDeviceRemoved(const QString& p)
{
    post(new KXEPrmLinkCustomEvent(1025, p));
}
void CPrmLinkMng::notifyAmpRemoved(const QString& p)
{
    post(new KXEPrmLinkCustomEvent(1026, p));
}
void CPrmLinkMng::notifyAreaRemoved(const QString& p)
{
    post(new KXEPrmLinkCustomEvent(1027, p));
}

// Maps a document notification to its notify method by GUID. The data must point to the record
// type the matched row expects, since the cast is unchecked. The result says whether the GUID is
// one of the link events, not whether something was posted: a known event that lacks its record
// posts nothing and still returns true.
bool CPrmLinkMng::takeLinkNotification(const GUID& event, const QString& path, const void* data)
{
    using Link = void (CPrmLinkMng::*)(const QString&, const tagKXLINK&);
    using Item = void (CPrmLinkMng::*)(const QString&, const tagKXLINK_ITEM&);
    using Bare = void (CPrmLinkMng::*)(const QString&);
    // A row fills exactly one of the three handler pointers; which one it is decides how the data
    // is read.
    struct Row {
        GUID event;
        Link link;
        Item item;
        Bare bare;
    };
    static const Row rows[] = {
        {DocGuid::SameLinkChanged, &CPrmLinkMng::notifyGPLinkChanged, nullptr, nullptr},
        {DocGuid::LinkChanged, &CPrmLinkMng::notifyLocalLinkChanged, nullptr, nullptr},
        {DocGuid::SameCptLinkChanged, &CPrmLinkMng::notifyGCLinkChanged, nullptr, nullptr},
        {DocGuid::SameSubLinkChanged, &CPrmLinkMng::notifyGCLinkMemberChanged, nullptr, nullptr},
        {DocGuid::LinkAdded, &CPrmLinkMng::notifyGPLinkAdded, nullptr, nullptr},
        {DocGuid::SameMemberAdded, nullptr, &CPrmLinkMng::notifyGPLinkItemAdded, nullptr},
        {DocGuid::LinkNew, &CPrmLinkMng::notifyLPLinkAdded, nullptr, nullptr},
        {DocGuid::LinkItem, nullptr, &CPrmLinkMng::notifyLPLinkItemAdded, nullptr},
        {DocGuid::LinkNumbered, &CPrmLinkMng::notifyGCLinkAdded, nullptr, nullptr},
        {DocGuid::SameCptAdded, nullptr, &CPrmLinkMng::notifyGCComponentAdded, nullptr},
        {DocGuid::LinkCreate, &CPrmLinkMng::notifyLCComponentAdded, nullptr, nullptr},
        {DocGuid::SameLinkRemoved, nullptr, nullptr, &CPrmLinkMng::notifyGPLinkRemoved},
        {DocGuid::SameMemberRemoved, nullptr, nullptr, &CPrmLinkMng::notifyGPLinkItemRemoved},
        {DocGuid::LinkRemoved, nullptr, nullptr, &CPrmLinkMng::notifyLPLinkRemoved},
        {DocGuid::LinkItemRemoved, nullptr, nullptr, &CPrmLinkMng::notifyLPLinkItemRemoved},
        {DocGuid::SameCptLinkRemoved, nullptr, nullptr, &CPrmLinkMng::notifyGCLinkRemoved},
        {DocGuid::SameCptRemoved, nullptr, nullptr, &CPrmLinkMng::notifyGCComponentRemoved},
        {DocGuid::LinkEntryRemoved, &CPrmLinkMng::notifyLCLinkRemoved, nullptr, nullptr},
    };
    // The document announces every insert into a memory's link list; only
    // a record marked local is a new local link of the window.
    if (event == DocGuid::LinkNew && data && static_cast<const tagKXLINK*>(data)->type != 1)
        return true;
    for (const Row& row : rows) {
        if (!(row.event == event))
            continue;
        if (row.link && data)
            (this->*row.link)(path, *static_cast<const tagKXLINK*>(data));
        else if (row.item && data)
            (this->*row.item)(path, *static_cast<const tagKXLINK_ITEM*>(data));
        else if (row.bare)
            (this->*row.bare)(path);
        return true;
    }
    return false;
}

// Runs from the event loop, possibly long after the notification. The window is tested here again,
// and deliver relies on that test when it dereferences the pointer.
void CPrmLinkMng::customEvent(QEvent* event)
{
    const int number = int(event->type());
    if (!m_pPrmLinkDlg)
        return;
    // The editor manager's plain notice that areas, devices, amplifiers,
    // scenes or the word clock changed: every tree is read again.
    if (event->type() == EditorEvent::LinksChanged) {
        // 15 is 1 + 2 + 4 + 8, the bits of all four link pages.
        m_pPrmLinkDlg->refreshLinkTree(15);
        return;
    }
    // Guards the cast below, which is correct only for KXEPrmLinkCustomEvent. Events of another
    // class must therefore not be sent to the manager with a number from 1000 to 1028. A new link
    // event beyond 1028 needs this bound raised as well as a case in deliver.
    if (number < 1000 || number > 1028)
        return;
    deliver(*static_cast<KXEPrmLinkCustomEvent*>(event));
}

// Turns an event number into a window call. The references point into the event, which Qt deletes
// after delivery, so they hold only during the call.
void CPrmLinkMng::deliver(const KXEPrmLinkCustomEvent& e)
{
    KXEPrmLinkDlgOps& dlg = *m_pPrmLinkDlg;
    const tagKXLINK& link = *e.link.record();
    const tagKXLINK_ITEM& item = *e.item.record();
    switch (e.number()) {
    case 1000:
        dlg.updateGPLink(e.path, link);
        break;
    case 1001: {
        // The notified record may be a partial write: the window shows the
        // link as the document now holds it.
        const QStringList ids = e.path.split(QLatin1Char('/'));
        // The path must be device/amplifier/memory/link. With any other length, or when the link
        // can no longer be read, the window is left as it is.
        LINK_ASSERT(ids.count() == 4);
        KXLinkInfo fresh;
        if (ids.count() == 4 && readLocalLink(ids[0], ids[1], ids[2].toInt(), ids[3].toInt(), fresh))
            dlg.updateLPLink(e.path, *fresh.record());
        break;
    }
    case 1002:
        dlg.updateGCLink(e.path, link);
        break;
    case 1003: {
        const QStringList ids = e.path.split(QLatin1Char('/'));
        // Only a five-part path, device/amplifier/memory/link/row, names a single row that can be
        // read again; for other paths the notified record is passed on as it came.
        if (ids.count() != 5) {
            dlg.updateLCLink(e.path, link);
            break;
        }
        KXLinkInfo fresh;
        // The row and link numbers go into the record as the request, while the path ends at the
        // link: "D/A/2/5/1" reads at "D/A/2/5" with cLinkId 5 and id 1.
        fresh.record()->id = DWORD(ids[4].toInt());
        fresh.record()->cLinkId = DWORD(ids[3].toInt());
        const QString at = QStringList(ids.mid(0, 4)).join(QLatin1Char('/'));
        if (m_pEditorMngCore && m_pEditorMngCore->getLink(at, fresh.record()))
            dlg.updateLCLink(e.path, *fresh.record());
        break;
    }
    case 1004:
        // The path is not used: a changed area, like a removed one, makes the window read all four
        // pages again.
        dlg.refreshLinkTree(15);
        break;
    case 1005:
        dlg.updateDeviceName(e.path, *e.device.record());
        break;
    case 1006:
        dlg.updateAmpName(e.path, *e.amp.record());
        break;
    case 1007:
        dlg.reloadLocalLinks(e.path);
        break;
    case 1008:
        dlg.addGPLink(e.path, link);
        break;
    case 1009:
        dlg.addGPLinkItem(e.path, item);
        break;
    case 1010:
        dlg.addLPLink(e.path, link);
        break;
    case 1011:
        dlg.addLPLinkItem(e.path, item);
        break;
    case 1012:
        dlg.addGCLink(e.path, link);
        break;
    case 1013:
        dlg.addGCComponent(e.path, item);
        break;
    case 1014:
        dlg.addLCComponent(e.path, link);
        break;
    case 1015:
        dlg.currentChanged(e.path);
        break;
    case 1018:
        dlg.removeGPLink(e.path);
        break;
    case 1019:
        dlg.removeGPLinkItem(e.path);
        break;
    case 1020:
        dlg.removeLPLink(e.path);
        break;
    case 1021:
        dlg.removeLPLinkItem(e.path);
        break;
    case 1022:
        dlg.removeGCLink(e.path);
        break;
    case 1023:
        dlg.removeGCComponent(e.path);
        break;
    case 1024:
        dlg.removeLCLinkItem(e.path, link);
        break;
    case 1025:
        dlg.removeDevice(e.path);
        break;
    case 1026:
        dlg.removeAmp(e.path);
        break;
    case 1027:
        dlg.refreshLinkTree(15);
        break;
    case 1028:
        // The rights are evaluated at delivery, so several queued requests all lead to the state
        // valid by then.
        updateEditable();
        break;
    default:
        break;
    }
}

// ---- document services ------------------------------------------------------------------------------------

QString CPrmLinkMng::currentAreaId()
{
    if (!m_pEditorMngCore)
        return QString();
    KXCurInfo current;
    current.record()->flags = kCurrentArea;
    if (m_pEditorMngCore->getCur(QString(), current.record()))
        return guidToString(current.record()->area.id);
    // When the current area cannot be read, the first area of the list stands in; the text is
    // empty only if there is none or the list cannot be read.
    KXAreaData areas;
    if (m_pEditorMngCore->getAreaList(areas) && areas.count() > 0)
        return guidToString(areas.items()[0].id);
    return QString();
}

QString CPrmLinkMng::elementName(const QString& dev, const QString& amp, int memory, int component, int e1, int e2,
                                 int e3)
{
    if (!m_pEditorMngCore)
        return QString();
    const QString base =
        QStringLiteral("%1/%2/%3/%4/%5").arg(dev, amp, numberText(memory), numberText(component), numberText(e1));
    // The label of the exact element is tried first, at a path two numbers longer than the
    // element's own. With memory 2, component 1 and element 4/0/3 the label is asked for at
    // "D/A/2/1/4/0/3"; if there is none, the name comes from "D/A/2/1/4".
    KXStrInfo label;
    if (m_pEditorMngCore->getItemLabel(base + QStringLiteral("/%1/%2").arg(e2).arg(e3), label))
        return wideToString(label.record()->str);
    KXElmInfo element;
    if (m_pEditorMngCore->getElm(base, element))
        return wideToString(element.record()->name);
    return QString();
}

// Needs three reads: one for the raw limits, step and unit, then one for each end to have its
// value turned into text by the document. If the first fails, the default texts are returned; if
// an end fails, only that end's text is empty.
PrmRangeTexts CPrmLinkMng::prmRangeTexts(const QString& dev, const QString& amp, int memory, const KXPRM_ID& prmAddress)
{
    PrmRangeTexts texts;
    if (!m_pEditorMngCore)
        return texts;
    const QString path = QStringLiteral("%1/%2/%3").arg(dev, amp, numberText(memory));
    KXPrmInfo prm;
    prm.record()->id = prmAddress;
    prm.record()->select = kPrmRange;
    if (!m_pEditorMngCore->getPrm(path, prm.record()))
        return texts;
    const KXPRM_VAL min = prm.record()->vals[kxPrmMinSlot];
    const KXPRM_VAL max = prm.record()->vals[kxPrmMaxSlot];
    const KXPRM_VAL step = prm.record()->vals[kxPrmStepSlot];
    const QString unit = wideToString(prm.record()->vals[kxPrmUnitSlot].value.str);
    // Each end is converted in a record of its own, so that the texts one
    // read returns are freed before the next; the document answers the
    // attribute bits in the request word of every read.
    DWORD attributes = 0;
    const auto endText = [&](const KXPRM_VAL& value) {
        KXPrmInfo end;
        end.record()->id = prmAddress;
        end.record()->select = kPrmValueText;
        // The limit is placed in the value slot before the read, so the document answers with the
        // text of this value and not of the parameter's present one.
        copyPrmVal(&value, &end.record()->vals[kxPrmValueSlot]);
        if (!m_pEditorMngCore->getPrm(path, end.record()))
            return QString();
        attributes = end.record()->select;
        return rangeText(*end.record(), unit);
    };
    // Both ends have to be converted before the reversed bit is tested, because the conversions
    // are what fill the attributes; tested earlier, they would still be 0.
    const QString minText = endText(min);
    const QString maxText = endText(max);
    const bool reversed = attributes & kPrmReversed;
    // For a reversed parameter the texts trade places: raw limits shown as "0" and "10" give "10"
    // first and "0" second.
    texts.first = reversed ? maxText : minText;
    texts.second = reversed ? minText : maxText;
    // Tests the raw limits in their original order; the swap above concerns only the texts.
    texts.twoState = isTwoState(min, max, step);
    return texts;
}

// A parameter has two states when a single step spans its whole range. Limits 0 and 1 with step 1
// qualify, while 0 and 10 with step 1 do not, since 10 differs from 1. The three values are read
// through the union member that min's type selects, so they must share that type; types not listed
// give false.
bool CPrmLinkMng::isTwoState(const KXPRM_VAL& min, const KXPRM_VAL& max, const KXPRM_VAL& step)
{
    LINK_ASSERT(min.type == max.type);
    switch (min.type) {
    case 1:
    case 4:
    case 7:
        // Widened to int before subtracting, so limits of -128 and 127 give 255 instead of
        // overflowing.
        return int(max.value.i8) - int(min.value.i8) == int(step.value.i8);
    case 2:
    case 5:
    case 8:
        return int(max.value.i16) - int(min.value.i16) == int(step.value.i16);
    case 3:
    case 6:
    case 9:
        // Unsigned subtraction wraps, so one expression serves signed and unsigned limits: -1 is
        // stored as 0xFFFFFFFF, and 0 minus that is 1.
        return DWORD(max.value.u32 - min.value.u32) == step.value.u32;
    case 10:
        // The comparison is exact, without tolerance: limits 0 and 0.5 match a step of 0.5.
        return (static_cast<long double>(max.value.f) - min.value.f) == static_cast<long double>(step.value.f);
    case 12:
        return (static_cast<long double>(max.value.d) - min.value.d) == static_cast<long double>(step.value.d);
    default:
        return false;
    }
}

int CPrmLinkMng::cptRestrictions(const QString& devicePath, int memory, int component)
{
    // The description reader keys its map by texts, so both numbers must be written as plain
    // decimals here to match.
    return m_pLinkDevDesc->linkRestrictions(devicePath, numberText(memory), numberText(component));
}

bool CPrmLinkMng::getDeviceList(KXDevData& list)
{
    return m_pEditorMngCore && m_pEditorMngCore->getDevList(list);
}

bool CPrmLinkMng::getDev(const QString& devicePath, KXDevInfo& device)
{
    return m_pEditorMngCore && m_pEditorMngCore->getDev(devicePath, device.record());
}

bool CPrmLinkMng::getAmpList(const QString& devicePath, KXAmpData& list)
{
    return m_pEditorMngCore && m_pEditorMngCore->getAmpList(devicePath, list);
}

bool CPrmLinkMng::getAmp(const QString& dev, const QString& amp, KXAmpInfo& record)
{
    return m_pEditorMngCore && m_pEditorMngCore->getAmp(joined(dev, amp), record.record());
}

bool CPrmLinkMng::getMemList(const QString& dev, const QString& amp, KXMemData& list)
{
    return m_pEditorMngCore && m_pEditorMngCore->getMemList(joined(dev, amp), list.list());
}

bool CPrmLinkMng::getComponent(const QString& dev, const QString& amp, int memory, int component, KXCptInfo& record)
{
    return m_pEditorMngCore
           && m_pEditorMngCore->getCpt(joined(memoryPath(dev, amp, memory), numberText(component)), record);
}

QString CPrmLinkMng::cptName(const QString& dev, const QString& amp, int memory, int component)
{
    KXCptInfo record;
    if (!getComponent(dev, amp, memory, component, record))
        return QString();
    return wideToString(record.record()->label);
}

// The caller owns the record, so the texts of the answer can be used as long as that record lives.
// The request word selects what the document fills in; a caller should read only the slots it
// asked for.
bool CPrmLinkMng::readPrm(const QString& dev, const QString& amp, int memory, const KXPRM_ID& prmAddress, DWORD request,
                          KXPrmInfo& prm)
{
    prm.record()->id = prmAddress;
    prm.record()->select = request;
    return m_pEditorMngCore && m_pEditorMngCore->getPrm(memoryPath(dev, amp, memory), prm.record());
}

QString CPrmLinkMng::prmName(const QString& dev, const QString& amp, int memory, const KXPRM_ID& prmAddress)
{
    KXPrmInfo prm;
    if (!readPrm(dev, amp, memory, prmAddress, kPrmName, prm))
        return QString();
    return wideToString(prm.record()->vals[kxPrmNameSlot].value.str);
}

// A failed read gives 0, the same as state 0, so a caller cannot tell the two apart.
int CPrmLinkMng::prmLinkState(const QString& dev, const QString& amp, int memory, const KXPRM_ID& prmAddress)
{
    KXPrmInfo prm;
    if (!readPrm(dev, amp, memory, prmAddress, kPrmAttributes, prm))
        return 0;
    // States 2 and 3 are reported alike: flags 0x1000 give 1, while 0x2000 and 0x3000 both give 2.
    const DWORD state = (prm.record()->flags >> kLinkStateShift) & kLinkStateMask;
    return state >= 2 ? 2 : int(state);
}

bool CPrmLinkMng::getGPLinks(const QString& area, KXLinkData& list)
{
    return m_pEditorMngCore && m_pEditorMngCore->getPathLinkList(area, list.list());
}

bool CPrmLinkMng::getGPLinkItems(const QString& area, int link, KXLinkItemData& list)
{
    return m_pEditorMngCore && m_pEditorMngCore->getPathLinkItemList(joined(area, numberText(link)), list.list());
}

bool CPrmLinkMng::getLocalLinks(const QString& dev, const QString& amp, int memory, KXLinkData& list)
{
    return m_pEditorMngCore && m_pEditorMngCore->getLinkList(memoryPath(dev, amp, memory), list.list());
}

bool CPrmLinkMng::getLocalLinkItems(const QString& dev, const QString& amp, int memory, int link, KXLinkItemData& list)
{
    return m_pEditorMngCore
           && m_pEditorMngCore->getLinkItemList(joined(memoryPath(dev, amp, memory), numberText(link)), list.list());
}

// Global component links are read in three levels, each adding a number to the path: the links at
// the area, the rows of link 5 at "area/5", and the items of its row 1 at "area/5/1".
bool CPrmLinkMng::getGCLinks(const QString& area, KXLinkData& list)
{
    return m_pEditorMngCore && m_pEditorMngCore->getCptLinkList(area, list.list());
}

bool CPrmLinkMng::getGCLinkRecords(const QString& area, int link, KXLinkData& list)
{
    return m_pEditorMngCore && m_pEditorMngCore->getCptPathLinkList(joined(area, numberText(link)), list.list());
}

bool CPrmLinkMng::getGCLinkRecordItems(const QString& area, int link, int row, KXLinkItemData& list)
{
    return m_pEditorMngCore
           && m_pEditorMngCore->getCptPathLinkItemList(
               QStringLiteral("%1/%2/%3").arg(area, numberText(link), numberText(row)), list.list());
}

// The link number is given twice, as the last path part and as the record's id, and the id has to
// be set before the read.
bool CPrmLinkMng::readLocalLink(const QString& dev, const QString& amp, int memory, int link, KXLinkInfo& record)
{
    record.record()->id = DWORD(link);
    return m_pEditorMngCore
           && m_pEditorMngCore->getLink(
               QStringLiteral("%1/%2/%3/%4").arg(dev, amp, numberText(memory), numberText(link)), record.record());
}

// Common end of the parameter link setters. The record starts zeroed, so besides the link number,
// mode and type it carries only the source member, if one is given; that is the member the others
// are to follow.
bool CPrmLinkMng::writePrmLink(const QString& linkPath, DWORD mode, bool local, const tagKXLINK_ITEM* source)
{
    if (!linkWritesAllowed(linkPath, local))
        return false;
    tagKXLINK link{};
    // The number is the last part of the path, for global and local links alike: "D/A/2/5" gives
    // 5.
    link.id = DWORD(linkPath.section(QLatin1Char('/'), -1).toInt());
    link.flags = mode;
    link.type = local ? 1 : 0;
    if (source)
        link.memberItem = *source;
    return local ? m_pEditorMngCore->setLink(linkPath, &link) : m_pEditorMngCore->setPathLink(linkPath, &link);
}

bool CPrmLinkMng::setPrmLinkOn(const QString& linkPath, bool on, bool local, const tagKXLINK_ITEM* source)
{
    // The mode word has two halves: the shifted bit names the setting to change, the low bit
    // carries its new value. Switching off therefore sends the change bit with a zero value, and
    // settings without a change bit are left alone.
    return writePrmLink(linkPath, (LinkMode::On << LinkMode::ChangeShift) | (on ? LinkMode::On : 0), local, source);
}

bool CPrmLinkMng::setPrmLinkKeepOffset(const QString& linkPath, bool keep, bool local)
{
    return writePrmLink(linkPath, (LinkMode::KeepOffset << LinkMode::ChangeShift) | (keep ? LinkMode::KeepOffset : 0),
                        local, nullptr);
}

bool CPrmLinkMng::setPrmLinkAbsolute(const QString& linkPath, bool absolute, bool local, const tagKXLINK_ITEM* source)
{
    return writePrmLink(linkPath, (LinkMode::Absolute << LinkMode::ChangeShift) | (absolute ? LinkMode::Absolute : 0),
                        local, source);
}

// Common end of the component link setters. The global operation is passed in, since rows and
// whole links use different ones; local links go through setLink for both, told apart by the row
// number.
bool CPrmLinkMng::writeCptLink(const QString& path, int row, int cptLink, DWORD mode, bool local,
                               const tagKXLINK_ITEM* source, GlobalLinkSet globalSet)
{
    if (!linkWritesAllowed(path, local))
        return false;
    tagKXLINK link{};
    link.id = DWORD(row);
    link.cLinkId = DWORD(cptLink);
    link.flags = mode;
    // Global links leave here, so type stays 0 and a given source is not sent; globalSet must not
    // be null for them.
    if (!local)
        return (m_pEditorMngCore->*globalSet)(path, &link);
    link.type = 1;
    if (source)
        link.memberItem = *source;
    return m_pEditorMngCore->setLink(path, &link);
}

bool CPrmLinkMng::setCptRowOn(const QString& basePath, int cptLink, int row, bool on, bool local,
                              const tagKXLINK_ITEM* source)
{
    // The link and row numbers go into the path and into the record: base "D/A/2", link 5 and row
    // 1 write at "D/A/2/5/1" with cLinkId 5 and id 1.
    return writeCptLink(QStringLiteral("%1/%2/%3").arg(basePath, numberText(cptLink), numberText(row)), row, cptLink,
                        (LinkMode::On << LinkMode::ChangeShift) | (on ? LinkMode::On : 0), local, source,
                        &CKXEditorMngCore::setCptPathLink);
}

// Exists for local links only; a global request returns false without touching the document, which
// is why the global operation can be null here.
bool CPrmLinkMng::setCptRowMode(const QString& basePath, int cptLink, int row, DWORD mode, bool local,
                                const tagKXLINK_ITEM* source)
{
    return local
           && writeCptLink(QStringLiteral("%1/%2/%3").arg(basePath, numberText(cptLink), numberText(row)), row, cptLink,
                           mode, true, source, nullptr);
}

bool CPrmLinkMng::setCptLinkMode(const QString& cptLinkPath, DWORD mode, bool local, const tagKXLINK_ITEM* source)
{
    // Row 0 stands for the link as a whole, and the link number is taken from the end of the path.
    return writeCptLink(cptLinkPath, 0, cptLinkPath.section(QLatin1Char('/'), -1).toInt(), mode, local, source,
                        &CKXEditorMngCore::setCptLink);
}

// The caller supplies the link record, which is passed on unchanged; local only selects the
// operation and must agree with the kind of path.
bool CPrmLinkMng::removePrmLink(const QString& linkPath, const tagKXLINK& link, bool local)
{
    if (!linkWritesAllowed(linkPath, local))
        return false;
    return local ? m_pEditorMngCore->removeLink(linkPath, &link) : m_pEditorMngCore->removePathLink(linkPath, &link);
}

bool CPrmLinkMng::removePrmLinkItem(const QString& memberPath, bool local)
{
    if (!linkWritesAllowed(memberPath, local))
        return false;
    return local ? m_pEditorMngCore->removeLinkItem(memberPath) : m_pEditorMngCore->removePathLinkItem(memberPath);
}

bool CPrmLinkMng::removeCptLink(const QString& cptLinkPath, const tagKXLINK& link, bool local)
{
    if (!linkWritesAllowed(cptLinkPath, local))
        return false;
    return local ? m_pEditorMngCore->removeCLink(cptLinkPath, &link)
                 : m_pEditorMngCore->removeCptLink(cptLinkPath, &link);
}

void CPrmLinkMng::selectLinkGroup(int kind, const QString& linkPath)
{
    // Changes no link, so the write permission is not asked.
    if (m_pEditorMngCore)
        m_pEditorMngCore->selectLinkGroup(kind, linkPath);
}

// A global component is removed by its path alone. For a local one the path is taken apart and the
// component is described in a link record, sent to the same operation that removeCptLink uses for
// whole local links.
bool CPrmLinkMng::removeCptLinkCpt(const QString& cptPath, bool local)
{
    if (!linkWritesAllowed(cptPath, local))
        return false;
    if (!local)
        return m_pEditorMngCore->removeCptLinkItem(cptPath);
    const QStringList parts = cptPath.split(QLatin1Char('/'));
    // Never reads past a short path: a component of a local component link
    // is always device/amplifier/memory/link/component.
    LINK_ASSERT(parts.count() == 5);
    if (parts.count() != 5)
        return false;
    tagKXLINK link{};
    // From "D/A/2/5/3" the record gets component link 5, memory 2 and component 3, with D and A
    // converted to GUIDs, and the removal is addressed to "D/A/2/5".
    link.cLinkId = DWORD(parts[3].toInt());
    link.type = 1;
    stringToGuid(parts[0], link.componentItem.device);
    stringToGuid(parts[1], link.componentItem.amp);
    link.componentItem.mem = DWORD(parts[2].toInt());
    link.componentItem.prm.cpt = WORD(parts[4].toInt());
    return m_pEditorMngCore->removeCLink(QStringList(parts.mid(0, 4)).join(QLatin1Char('/')), &link);
}

#undef LINK_ASSERT
