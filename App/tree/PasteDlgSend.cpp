// The writing of a paste, the synchronisation of its online targets and the
// report of those that failed.
#include "PasteDlg.h"

#include "AppGuids.h"
#include "CopyCtrManager.h"
#include "DialogFlags.h"
#include "DocQueries.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "MyProgressDialog.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QTimer>

namespace {

constexpr DWORD resultOk = 0;
constexpr DWORD resultError = 0x80000000;

QString copyingText()
{
    return PasteDlg::tr("Copying files...");
}

bool isOnline(DWORD state)
{
    return state == 2 || state == 3;
}

} // namespace

bool PasteDlg::pasteDirect()
{
    if (targets.isEmpty())
        return false;
    QString model, copiedSeries;
    bool sceneCopy = false;
    QStringList memories, components;
    int work = 0;
    if (!readBuffer(model, copiedSeries, sceneCopy, memories, components, work))
        return false;
    if (!confirmPaste(model))
        return true;
    QStringList other;
    if (!targetsWithOtherModel(model, other))
        return false;
    if (!other.isEmpty() && !confirmOtherModel())
        return true;
    mode = 1;
    if (!sendPaste(model, memories, components, sceneCopy)) {
        closeProgress();
        // Stopped before its first write: nothing runs any more.
        mode = 0;
        return false;
    }
    return true;
}

bool PasteDlg::pasteFromDialog()
{
    QString model, copiedSeries;
    bool sceneCopy = false;
    QStringList memories, components;
    int work = 0;
    if (targets.isEmpty() || !readBuffer(model, copiedSeries, sceneCopy, memories, components, work))
        return false;
    QStringList other;
    if (!targetsWithOtherModel(model, other))
        return false;
    if (!other.isEmpty() && !confirmOtherModel())
        return true;
    mode = 2;
    if (sendPaste(model, memories, components, sceneCopy))
        return true;
    // A stop before the first write leaves the preview open.
    mode = 0;
    return false;
}

bool PasteDlg::confirmPaste(const QString& model)
{
    return questionBox(this,
                       tr("Pasting parameters copied from %1 to the selected device(s).").arg(model) + QLatin1Char(' ')
                           + tr("Are you sure?"),
                       MyButton::Yes, MyButton::No)
           == MyButton::Yes;
}

bool PasteDlg::confirmOtherModel()
{
    return questionBox(this,
                       tr("Pasting data to a different amplifier model may result in different values set for "
                          "the\nInput Sensitivity and Output Alert settings due to different parameter "
                          "ranges.\nAre you sure you want to continue?"),
                       MyButton::Yes, MyButton::No)
           == MyButton::Yes;
}

bool PasteDlg::confirmOverwriteScenes()
{
    return questionBox(this, tr("Scene(s) will be overwritten. ") + tr("Are you sure?"), MyButton::Yes, MyButton::No)
           == MyButton::Yes;
}

bool PasteDlg::targetsWithOtherModel(const QString& model, QStringList& found)
{
    for (const QString& path : targets) {
        QString key;
        if (!targetModel(path, key))
            return false;
        if (key != model)
            found.append(path);
    }
    return true;
}

bool PasteDlg::targetsWithStoredScenes(bool all, uint first, uint last, const tagKXSCNS& scenes, QStringList& found)
{
    for (const QString& path : targets) {
        KXStrInfo where(path);
        KXScnData stored;
        if (!getDocRecords(eventList.get(), &DocGuid::Scene, where.record(), stored.list()))
            return false;
        bool listed = false;
        for (ULONG i = 0; i < stored.count() && !listed; ++i) {
            const tagKXSCN& scene = stored.items()[i];
            if (scene.flags & (0x1 | 0x10000))
                continue;
            if (all) {
                for (ULONG j = 0; j < scenes.count && !listed; ++j)
                    listed = scenes.items[j].no == scene.no;
            } else {
                listed = first <= scene.no && scene.no <= last;
            }
        }
        if (listed)
            found.append(path);
    }
    return true;
}

bool PasteDlg::sendPaste(const QString& model, const QStringList& memories, const QStringList& components,
                         bool sceneCopy)
{
    KXScnData scenes;
    QMap<QString, QStringList> items;
    bool all = false;
    int first = 0, last = 0;
    if (sceneCopy) {
        QString desc, series;
        if (!copyManager || !copyManager->readCopyScene(desc, series, all, first, last, *scenes.list(), items))
            return false;
        QStringList stored;
        if (!targetsWithStoredScenes(all, uint(first), uint(last), *scenes.list(), stored))
            return false;
        if (!stored.isEmpty() && !confirmOverwriteScenes())
            return false;
    }
    showProgress(int(targets.size()), copyingText());
    int done = 0;
    KXStrData syncList;
    const auto fail = [this](int step) {
        closeProgress();
        reportInternalError(step);
        return false;
    };
    for (const QString& path : targets) {
        DWORD state = 0;
        KXStrInfo where(path);
        KXRecordArea stateRecord{};
        if (!getDocRecord(eventList.get(), &DocGuid::DeviceStatus, where.record(), stateRecord.bytes))
            return fail(4);
        std::memcpy(&state, stateRecord.bytes, sizeof state);
        if (!memories.isEmpty() && (!copyManager || !copyManager->executePaste(model, path, memories, true)))
            return fail(0);
        if (!components.isEmpty() && (!copyManager || !copyManager->pasteComponentPresets(path, components)))
            return fail(1);
        QStringList locked;
        if (sceneCopy && !isOnline(state)
            && (!copyManager
                || !copyManager->pasteScenes(*scenes.list(), items, path, all, uint(first), uint(last), locked)))
            return fail(2);
        if (!setDocRecord(eventList.get(), &DocGuid::RecallVariant, where.record(), stateRecord.bytes))
            return fail(3);
        if (isOnline(state)) {
            if (!appendStringCopy(syncList, path))
                return fail(5);
            tracker.addPending(path);
        } else {
            updateProgress(++done, copyingText());
        }
    }
    if (syncList.count() == 0) {
        closeProgress();
        return true;
    }
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &PasteDlg::sendTimeOut);
        timer->start(syncTimeOut);
    }
    tracker.setName(guidToString(DocGuid::SyncCurrent));
    KXStrInfo key(QStringLiteral("0"));
    // The size of a path list is that of one of its elements, which the
    // Translator checks: any other size is refused.
    if (!translator
        || FAILED(translator->Request(&DocGuid::SyncCurrent, key.record(), int(kxStrRecordSize), syncList.list()))) {
        delete timer;
        timer = nullptr;
        tracker.clear();
        return fail(5);
    }
    return true;
}

void PasteDlg::onSyncResult(const QString& path, const KXRESULT& result)
{
    if ((!progress && !timer) || tracker.name().isEmpty() || guidToString(result.guid) != tracker.name())
        return;
    const QString key = appendPath(pathPart(path, 0), pathPart(path, 1));
    if (result.result == resultError) {
        if (tracker.removePending(key))
            tracker.addTarget(key);
    } else if (result.result == resultOk) {
        if (tracker.removePending(key) && progress)
            updateProgress(progressTotal - tracker.pendingCount(), copyingText());
    } else {
        return;
    }
    if (tracker.pendingCount() > 0)
        return;
    delete timer;
    timer = nullptr;
    delete progress;
    const QStringList failed = tracker.targets();
    tracker.clear();
    reportFailedTargets(failed);
    endPaste();
}

void PasteDlg::sendTimeOut()
{
    delete timer;
    timer = nullptr;
    delete progress;
    const QStringList silent = tracker.pendingTargets();
    tracker.clear();
    reportFailedTargets(silent);
    endPaste();
}

void PasteDlg::endPaste()
{
    const int ended = mode;
    mode = 0;
    if (ended == 2)
        accept();
    if (ended != 0)
        emit pasteEnded();
}

void PasteDlg::reportFailedTargets(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QString message = tr("Communication timed out:") + QLatin1Char('\n') + tr("Failed to copy data to device.");
    QString left, right;
    for (const QString& path : paths) {
        KXStrInfo devicePath(pathPart(path, 0));
        KXDevInfo device;
        if (!getDocRecord(eventList.get(), &DocGuid::Device, devicePath.record(), device.record()))
            return;
        QString line = QStringLiteral("%1:%2").arg(device.record()->no).arg(wideToString(device.record()->label));
        QString address;
        if (!deviceAddressText(path, address))
            address.clear();
        const QString amp = pathPart(path, 1);
        if (!amp.isEmpty() && amp != QLatin1String(kxNullGuidText)) {
            KXStrInfo ampPath(path);
            KXAmpInfo ampRecord;
            if (!getDocRecord(eventList.get(), &DocGuid::Amplifier, ampPath.record(), ampRecord.record()))
                return;
            line += QStringLiteral(" - %1:%2").arg(ampRecord.record()->no).arg(wideToString(ampRecord.record()->label));
        }
        left += line + QLatin1Char('\n');
        right += address + QLatin1Char('\n');
    }
    left += QLatin1Char('\n');
    right += QLatin1Char('\n');
    GuardedRun<MyMessageBoxWithDblLabels> box(
        new MyMessageBoxWithDblLabels(this, message, left, right, QMessageBox::Critical, MyButton::Ok, 0, 0));
    box.exec();
}

bool PasteDlg::deviceAddressText(const QString& path, QString& text)
{
    if (!translator)
        return false;
    KXStrInfo key(path);
    DWORD address = 0;
    if (FAILED(translator->Configure(&DocGuid::DeviceAddress, key.record(), int(sizeof address), &address)))
        return false;
    text = QString::asprintf("%03d.%03d.%03d.%03d", int((address >> 24) & 0xFF), int((address >> 16) & 0xFF),
                             int((address >> 8) & 0xFF), int(address & 0xFF));
    return true;
}

void PasteDlg::reportInternalError(int step)
{
    criticalBoxWithTexts(this, tr("Internal Error ( %1 )").arg(step, 4, 10, QLatin1Char('0')));
}

void PasteDlg::showProgress(int total, const QString& text)
{
    if (progress)
        return;
    progress = new MyProgressDialog(this, QString(), true, kDialogFrameFlags);
    progress->enableCloseButton(false);
    progress->setCancelButton(nullptr);
    progress->setAutoReset(true);
    progress->setMaximum(total);
    progress->setValue(0);
    progress->setLabelText(text);
    progressTotal = total;
    progress->raise();
    progress->show();
}

void PasteDlg::updateProgress(int done, const QString& text)
{
    if (!progress)
        return;
    progress->setValue(done);
    progress->setLabelText(text);
}

void PasteDlg::closeProgress()
{
    if (!progress)
        return;
    delete progress;
    endPaste();
}
