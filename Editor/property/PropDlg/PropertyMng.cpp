/*
 * Keeps one entry per opened amplifier in a map keyed by upper-case item path, and makes, shows,
 * trims and deletes the dialogs those entries hold. openDialog and currentChanged both go through
 * showDialog, which hides the visible dialog and then shows or remakes the wanted one. Hiding
 * calls back into dialogHidden, which records time, page and position while showDialog is still
 * running, so the order of steps there matters. Document notifications are routed by key to the
 * entry's dialog, and writes from the dialogs pass the checks in setPrm. Window titles are renewed
 * through events the manager posts to itself.
 */
#include "PropertyMng.h"

#include "AccessRules.h"
#include "DWPropDlg.h"
#include "EmbeddedImages.h"
#include "FJPropDlg.h"
#include "GRxPropDlg.h"
#include "GuidPath.h"
#include "HyPropDlg.h"
#include "KXEditorInit.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "PropDlg.h"
#include "QNPropDlg.h"
#include "RLQPropDlg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>

#include <map>

namespace {

// Lies above QEvent::User (1000), so it cannot clash with Qt's own event types. customEvent casts
// on this number alone, so no other event class may be posted to the manager with it.
constexpr int setupLabelEvent = 1001;
// The largest quint32, so an entry with no hide time compares as the newest and trimDialogs takes
// it last.
constexpr quint32 neverHidden = 0xFFFFFFFF;
constexpr int maxDialogs = 4;
constexpr DWORD deviceOnline = 3;
constexpr DWORD curDevice = 0x2;
constexpr DWORD curAmp = 0x4;

class CSetupLabelEvent : public QEvent {
public:
    explicit CSetupLabelEvent(const QString& path) : QEvent(QEvent::Type(setupLabelEvent)), m_path(path) {}
    [[nodiscard]] const QString& path() const { return m_path; }

private:
    QString m_path;
};

std::map<QString, CPropertyMng::DialogMaker>& makers()
{
    static std::map<QString, CPropertyMng::DialogMaker> table;
    return table;
}

// Paths hold GUID texts, whose letter case means nothing: the open requests
// bring them in upper case, the document's notifications in lower case.
QString itemKey(const QString& path)
{
    return path.toUpper();
}

QString hexNumber(unsigned n)
{
    return QString::asprintf("%02x", n).toUpper();
}

// QChar::isDigit also accepts digits of other scripts, whose code minus '0' would not lie in 0 to
// 9; the 0x80 bound keeps just the ASCII ones. A missing character gives 0 as well.
int digitAt(const QString& text, int index)
{
    return index < text.size() && text.at(index).isDigit() && text.at(index).unicode() < 0x80
               ? text.at(index).unicode() - '0'
               : 0;
}

// Serves the families whose constructors share this argument list; RLQ and GRx take more and are
// built in createDialog directly. The dialog gets no parent, so the manager has to delete it.
template <class Dialog>
CPropDlg* makeDialog(CPropertyMng* manager, const QString& path, bool deferLoad)
{
    return new Dialog(manager, path, nullptr, nullptr, CPropertyMng::dialogWindowFlags(), deferLoad);
}

} // namespace

CPropertyMng::CPropertyMng(CKXEditorMngCore* core)
    : m_core(core), m_currentDevice(QString::fromLatin1(kxNullGuidText)),
      m_currentAmp(QString::fromLatin1(kxNullGuidText)),
      m_clock([] { return quint32(QDateTime::currentSecsSinceEpoch()); })
{
}

CPropertyMng::~CPropertyMng()
{
    // A dialog's hide during its deletion reports back: take each out of its
    // entry first.
    for (auto it = m_dialogs.begin(); it != m_dialogs.end(); ++it)
        delete std::exchange(it->dialog, nullptr);
}

void CPropertyMng::setDialogMaker(const QString& model, const DialogMaker& maker)
{
    // An empty std::function tests as false, which turns the call into a removal. A maker wins
    // over the model's family and also works for a model that has none.
    if (maker)
        makers()[model] = maker;
    else
        makers().erase(model);
}

PropFamily CPropertyMng::familyOf(const QString& model)
{
    if (model == QLatin1String("H7y") || model == QLatin1String("H9y") || model == QLatin1String("H6y"))
        return PropFamily::Hy;
    if (model.startsWith(QLatin1String("LM")))
        return PropFamily::LMZ;
    if (model.startsWith(QLatin1String("QN")))
        return PropFamily::QN;
    if (model.startsWith(QLatin1String("DW")))
        return PropFamily::DW;
    if (model.startsWith(QLatin1String("RLQ")))
        return PropFamily::RLQ;
    if (model.startsWith(QLatin1String("FJ")))
        return PropFamily::FJ;
    if (model == QLatin1String("GR2x") || model == QLatin1String("GR6x") || model == QLatin1String("GR8x"))
        return PropFamily::GRx;
    return PropFamily::None;
}

RlqModel CPropertyMng::rlqModelOf(const QString& model)
{
    // The fifth character names the output variant; the shipped model texts
    // ("RLQ4", "RLQ8-D") carry none there and are of the first variant.
    const bool variantDigit = model.size() > 4 && model.at(4).isDigit() && model.at(4).unicode() < 0x80;
    // "RLQ4" gives 4 channels, variant 1 and no Dante; "RLQ8-D" gives 8 channels, variant 1
    // because the fifth character is '-', and Dante. A text such as "RLQ42" would give variant 2.
    return RlqModel{digitAt(model, 3), variantDigit ? digitAt(model, 4) : 1, model.endsWith(QLatin1String("-D"))};
}

Qt::WindowFlags CPropertyMng::dialogWindowFlags()
{
    // The close button is the system menu's in this toolkit.
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
           | Qt::WindowCloseButtonHint;
}

QString CPropertyMng::captionText(const tagKXDEV& device, const tagKXAMP& amp)
{
    // Number 10 with the label "Hall" gives "10(0Ah):Hall". The label is filled in last, so a "%1"
    // inside it is not taken for a placeholder.
    QString text =
        QStringLiteral("%1(%2h):%3").arg(device.no).arg(hexNumber(device.no)).arg(wideToString(device.label));
    if (amp.no != 0) {
        const unsigned n = unsigned(amp.no) - 1;
        text += QStringLiteral(" - %1(%2h):%3").arg(n).arg(hexNumber(n)).arg(wideToString(amp.label));
    }
    return text;
}

QString CPropertyMng::windowCaption(const QString& model, const QString& caption)
{
    return QStringLiteral("%1 Device Properties - %2").arg(model, caption);
}

// ---- showing ---------------------------------------------------------------------------------------------

bool CPropertyMng::showDialog(const QString& itemPath, bool raise, bool create, int page)
{
    const QString path = itemKey(itemPath);
    auto found = m_dialogs.find(path);
    if (found != m_dialogs.end() && found->dialog && !found->dialog->isHidden()) {
        if (page != -1)
            found->dialog->setCurrentPage(page);
        if (raise)
            found->dialog->raise();
        return true;
    }
    // The hide reports to dialogHidden, which clears reshow: set it again
    // afterwards, so the dialog comes back with its amplifier.
    for (auto it = m_dialogs.begin(); it != m_dialogs.end(); ++it) {
        if (it->dialog && !it->dialog->isHidden()) {
            it->dialog->hide();
            it->reshow = true;
        }
    }
    // The lookup comes after the hiding, so an amplifier without an entry still makes the visible
    // dialog go away; false then tells openDialog to build one.
    found = m_dialogs.find(path);
    if (found == m_dialogs.end())
        return false;
    // A mere change of the current amplifier does not bring back a dialog that was closed while
    // showing: dialogHidden left its reshow false.
    if (!create && !found->reshow)
        return true;
    if (!found->dialog) {
        CPropDlg* dialog = createDialog(path, found->model, found->caption, true);
        // The trim inside createDialog may have moved the map's nodes.
        found = m_dialogs.find(path);
        if (!dialog)
            return false;
        dialog->setCurrentPage(page == -1 ? found->lastPage : page);
        dialog->show();
        found->dialog = dialog;
        // The title was made from the stored caption, which may be out of date, since setupLabel
        // skips entries without a dialog; the event reads the records anew. Qt deletes a posted
        // event after delivery, so it has to come from new.
        QCoreApplication::postEvent(this, new CSetupLabelEvent(path));
        return true;
    }
    if (page != -1)
        found->dialog->setCurrentPage(page);
    found->dialog->refresh();
    found->dialog->show();
    if (raise)
        found->dialog->raise();
    found->reshow = true;
    return true;
}

void CPropertyMng::openDialog(const QString& itemPath, const tagKXDEV& device, const tagKXAMP& amp, int page)
{
    const QString path = itemKey(itemPath);
    // False also when an existing entry's dialog could not be remade; a second try then goes with
    // the model of the record at hand, and insert replaces the old entry.
    if (showDialog(path, true, true, page))
        return;
    const QString caption = captionText(device, amp);
    const QString model = wideToString(amp.desc);
    CPropDlg* dialog = createDialog(path, model, caption, false);
    if (!dialog)
        return;
    dialog->setCurrentPage(page);
    dialog->show();
    PropDlgEntry entry;
    entry.model = model;
    entry.caption = caption;
    entry.reshow = true;
    entry.dialog = dialog;
    m_dialogs.insert(path, entry);
}

void CPropertyMng::currentChanged(const tagKXCUR& cur)
{
    // A new device drops the old amplifier first. The amplifier bit is looked at afterwards, so
    // that a notification with both bits ends with the new amplifier instead of the null GUID.
    if (cur.flags & curDevice) {
        m_currentDevice = guidToString(cur.dev.id);
        m_currentAmp = QString::fromLatin1(kxNullGuidText);
    }
    if (cur.flags & curAmp)
        m_currentAmp = guidToString(cur.amp.id);
    // A log-on changes the role: the dialogs' access fields follow it.
    for (const PropDlgEntry& entry : std::as_const(m_dialogs)) {
        if (entry.dialog)
            entry.dialog->updateAccessLevel();
    }
    showDialog(m_currentDevice + QLatin1Char('/') + m_currentAmp, false, false, -1);
}

void CPropertyMng::dialogHidden(CPropDlg* dialog)
{
    const auto found = m_dialogs.find(dialog->itemPath());
    // A dialog being deleted was taken out of its entry beforehand, so its last hide stops here
    // and leaves the entry's page and time alone.
    if (found == m_dialogs.end() || found->dialog != dialog)
        return;
    found->reshow = false;
    found->hiddenAt = m_clock();
    found->lastPage = dialog->currentPage();
    const QPoint place = dialog->pos();
    for (auto it = m_dialogs.begin(); it != m_dialogs.end(); ++it) {
        if (it->dialog && it->dialog != dialog)
            it->dialog->move(place);
    }
}

// Runs before a new dialog is made: with 4 held one goes, with 3 nothing happens, so the new one
// makes 4 at most. showDialog has hidden the visible dialog by then, so the hide times are there
// to compare.
void CPropertyMng::trimDialogs()
{
    int count = 0;
    for (const PropDlgEntry& entry : std::as_const(m_dialogs))
        count += entry.dialog ? 1 : 0;
    if (count < maxDialogs)
        return;
    auto oldest = m_dialogs.end();
    for (auto it = m_dialogs.begin(); it != m_dialogs.end(); ++it) {
        // On equal seconds the first entry in key order goes, since the comparison is strict.
        if (it->dialog && (oldest == m_dialogs.end() || it->hiddenAt < oldest->hiddenAt))
            oldest = it;
    }
    if (oldest == m_dialogs.end())
        return;
    delete std::exchange(oldest->dialog, nullptr);
    oldest->hiddenAt = neverHidden;
}

// Returns a dialog that is not in the map yet; both callers show it first and then enter it.
CPropDlg* CPropertyMng::createDialog(const QString& path, const QString& model, const QString& caption, bool deferLoad)
{
    trimDialogs();
    CPropDlg* dialog = nullptr;
    if (const auto maker = makers().find(model); maker != makers().end()) {
        dialog = maker->second(this, path, deferLoad);
    } else {
        switch (familyOf(model)) {
        case PropFamily::Hy:
            dialog = makeDialog<CHyPropDlg>(this, path, deferLoad);
            break;
        case PropFamily::LMZ:
            dialog = makeDialog<CLMZPropDlg>(this, path, deferLoad);
            break;
        case PropFamily::QN:
            dialog = makeDialog<CQNPropDlg>(this, path, deferLoad);
            break;
        case PropFamily::DW:
            dialog = makeDialog<CDWPropDlg>(this, path, deferLoad);
            break;
        case PropFamily::FJ:
            dialog = makeDialog<CFJPropDlg>(this, path, deferLoad);
            break;
        case PropFamily::RLQ: {
            const RlqModel rlq = rlqModelOf(model);
            dialog = new CRLQPropDlg(this, path, nullptr, nullptr, dialogWindowFlags(), deferLoad, rlq.channels,
                                     rlq.outputVariant, rlq.dante);
            break;
        }
        case PropFamily::GRx:
            dialog = new CGRxPropDlg(this, path, nullptr, nullptr, dialogWindowFlags(), deferLoad, model);
            break;
        case PropFamily::None:
            break;
        }
    }
    if (!dialog)
        return nullptr;
    // dialogHidden moves the other dialogs to the place of the one just hidden, so the first
    // dialog found serves as well as another.
    for (const PropDlgEntry& entry : std::as_const(m_dialogs)) {
        if (entry.dialog) {
            dialog->move(entry.dialog->pos());
            break;
        }
    }
    // In place of the family's own caption, which names no amplifier.
    dialog->setWindowTitle(windowCaption(model, caption));
    // A window without a parent takes no icon from the main window.
    dialog->setWindowIcon(QPixmap::fromImage(embeddedImage(QStringLiteral("ZI2.duv"))));
    return dialog;
}

// ---- notifications --------------------------------------------------------------------------------------

void CPropertyMng::prmsChanged(const QString& path, const tagKXPRMS& prms)
{
    // Notification paths go down to a parameter while keys end at the amplifier, so the first two
    // parts are looked up and the dialog gets the whole path.
    const auto found = m_dialogs.constFind(itemKey(pathHead(2, path)));
    if (found != m_dialogs.constEnd() && found->dialog)
        found->dialog->prmsChanged(itemKey(path), prms);
}

void CPropertyMng::deviceStateChanged(const QString& path, int state)
{
    const QString key = itemKey(path);
    const auto found = m_dialogs.constFind(key);
    if (found != m_dialogs.constEnd() && found->dialog)
        found->dialog->deviceStateChanged(key, state);
}

void CPropertyMng::refreshAll()
{
    for (const PropDlgEntry& entry : std::as_const(m_dialogs)) {
        if (entry.dialog)
            entry.dialog->refresh();
    }
}

void CPropertyMng::closeDialog(const QString& path)
{
    const auto found = m_dialogs.find(itemKey(path));
    if (found == m_dialogs.end())
        return;
    // Taken out and erased before the delete: the hide during deletion then finds no entry in
    // dialogHidden.
    CPropDlg* dialog = std::exchange(found->dialog, nullptr);
    m_dialogs.erase(found);
    delete dialog;
}

void CPropertyMng::postDeviceLabelUpdates(const QString& devicePath)
{
    for (auto it = m_dialogs.cbegin(); it != m_dialogs.cend(); ++it) {
        // The device text is searched for in the key, so the dialogs of all its amplifiers match.
        // Entries without a dialog are passed over; they get a fresh title when remade.
        if (it->dialog && it.key().contains(itemKey(devicePath)))
            QCoreApplication::postEvent(this, new CSetupLabelEvent(it->dialog->itemPath()));
    }
}

void CPropertyMng::postLabelUpdate(const QString& path)
{
    QCoreApplication::postEvent(this, new CSetupLabelEvent(itemKey(path)));
}

void CPropertyMng::customEvent(QEvent* event)
{
    if (int(event->type()) == setupLabelEvent)
        setupLabel(static_cast<CSetupLabelEvent*>(event)->path());
}

void CPropertyMng::setupLabel(const QString& path)
{
    // Failed reads leave zeroed records: empty texts and zero numbers.
    KXDevInfo device;
    KXAmpInfo amp;
    m_core->getDev(firstPathPart(path), device.record());
    m_core->getAmp(path, amp.record());
    const QString caption = captionText(*device.record(), *amp.record());
    const auto found = m_dialogs.find(path);
    // The dialog may have been closed or trimmed between the post and this call.
    if (found == m_dialogs.end() || !found->dialog)
        return;
    found->dialog->setWindowTitle(windowCaption(wideToString(amp.record()->desc), caption));
    // Stored as well, because showDialog titles a remade dialog from it.
    found->caption = caption;
}

// ---- the dialogs' road to the document ---------------------------------------------------------------

bool CPropertyMng::getPrm(const QString& path, tagKXPRM* record)
{
    return m_core->getPrm(path, record);
}

void CPropertyMng::setPrm(const QString& path, const tagKXPRM* record)
{
    {
        KXPrmInfo read;
        read.record()->id = record->id;
        // If this read fails, nothing counts as fixed and the write goes on to the access check.
        read.record()->select = PropFlag::ReadAll;
        // The component's logic holds the value in the current state.
        if (m_core->getPrm(path, read.record()) && (read.record()->flags & KXPrmLogic::Fixed))
            return;
    }
    if (usesAccessManagement(m_core->server()->eventList())) {
        KXPrmInfo read;
        read.record()->id = record->id;
        read.record()->select = PropFlag::ReadAll;
        DWORD level = 0;
        DWORD general = 0;
        // Here a failed read refuses the write, since the access level stays unknown; below, level
        // 0 is the one that lets it through.
        if (!m_core->getPrm(path, read.record()))
            return;
        m_core->accessBits(read.record()->flags, level, general);
        if (level != 0)
            return;
    }
    m_core->setPrm(path, record, true);
}

bool CPropertyMng::isOnline(const QString& path)
{
    DWORD state = 0;
    return m_core->getDevState(pathHead(2, path), &state) && state == deviceOnline;
}

int CPropertyMng::preferenceValue(const GUID& key) const
{
    DWORD value = 0;
    return m_core->preferenceValue(key, value) ? int(value) : -1;
}

bool CPropertyMng::requestCalibration(const QString& path, bool pilotTone, bool start)
{
    return m_core->startCalibration(path, pilotTone, start);
}

int CPropertyMng::currentAccessLevel()
{
    if (!usesAccessManagement(m_core->server()->eventList()))
        return 0;
    return int(m_core->accessLevel());
}
