// The device tree's matching, copy and paste dialogs: how the tree opens them
// and what it does with their outcome.
#include "TreeDeviceListView.h"

#include "CopyCtrManager.h"
#include "CopyDlg.h"
#include "DevDesc.h"
#include "DeviceMatchingDialog.h"
#include "DialogFlags.h"
#include "FolderFunctions.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "PasteDlg.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QDir>

namespace {

constexpr int typePart = 2;
constexpr int seriesPart = 5;

} // namespace

void CTreeDeviceListView::buildCompatibilityTable()
{
    seriesModels.clear();
    const QDir folder(devicesDirPath());
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (!isModelDescriptionName(name))
            continue;
        DevDesc desc;
        QString key;
        if (!desc.load(folder.filePath(name)) || !desc.deviceKey(key))
            continue;
        const QString type = pathPart(key, typePart);
        const QString model = pathPart(key, 0);
        const QString series = pathPart(key, seriesPart);
        // A description without its model or series belongs to no series.
        if ((type == QLatin1String("Master") || type == QLatin1String("Slave")) && !model.isEmpty()
            && !series.isEmpty())
            seriesModels[series].append(model);
    }
}

void CTreeDeviceListView::placeNextTo(QTreeWidgetItem* item, QWidget* dialog)
{
    QPoint place;
    if (item && placeDialog(item, this, dialog->frameGeometry().width(), dialog->frameGeometry().height(), place))
        dialog->move(place);
}

QString CTreeDeviceListView::matchDevice(const QString& deviceGuid, QTreeWidgetItem* item)
{
    QString matched;
    {
        GuardedRun<CDeviceMatchingDialog> dialog(new CDeviceMatchingDialog(this, nullptr, false, kDialogFrameFlags));
        dialog->setup(document(), deviceGuid, iconManager());
        if (!dialog)
            return QString();
        placeNextTo(item, dialog.dialog());
        dialog.exec([&matched](CDeviceMatchingDialog& shown, int) { matched = shown.matchedDevice(); });
        // Gone with its owner: this view is gone as well.
        if (!dialog)
            return QString();
    }
    if (matched.isNull())
        return matched;
    QTreeWidgetItem* row = deviceItemOf(matched);
    const QString statePath = appendPath(matched, QLatin1String(kxNullGuidText));
    KXStrInfo where(statePath);
    DWORD state = 0;
    if (row && getDocRecord(eventList(), &DocGuid::DeviceStatus, where.record(), &state))
        setItemPixmap(row, int(state), statePath, LabelColumn);
    return matched;
}

bool CTreeDeviceListView::copyItem(const QString& path, bool all, QTreeWidgetItem* item)
{
    GuardedRun<CopyDlg> dialog(new CopyDlg(this, nullptr, true, kDialogFrameFlags));
    if (!dialog->setup(document(), path) || !dialog)
        return false;
    if (all)
        return dialog->copyAll();
    placeNextTo(item, dialog.dialog());
    return dialog.exec() == QDialog::Accepted;
}

void CTreeDeviceListView::pasteItems(const QStringList& paths, QTreeWidgetItem* item)
{
    const QString folder = copyBufferPath(clientServices(), false);
    QString desc, series;
    bool sceneCopy = false;
    QStringList memories, components;
    int work = 0;
    if (folder.isEmpty() || !readCopyType(folder, desc, series, sceneCopy, memories, components, work))
        return;
    if (pasteDialog)
        return;
    GuardedRun<PasteDlg> dialog(new PasteDlg(this, nullptr, true, kDialogFrameFlags));
    pasteDialog = dialog.dialog();
    dialog->setup(document(), seriesModels);
    // Preparing and pasting may ask the user: each question's loop may take
    // the dialog, and this view with it.
    if (dialog->prepare(paths) && dialog) {
        if (work != 0) {
            placeNextTo(item, dialog.dialog());
            dialog.exec();
        } else {
            dialog->pasteDirect();
        }
    }
    if (dialog && dialog->isPasting()) {
        // Results of online targets are still to come: the dialog reports
        // them and goes when the paste ends.
        PasteDlg* pasting = dialog.release();
        connect(pasting, &PasteDlg::pasteEnded, pasting, &QObject::deleteLater);
    }
}

PasteDlg* CTreeDeviceListView::openPasteDialog() const
{
    return pasteDialog.data();
}
