// The device tree's matching, copy and paste dialogs: how the tree opens them
// and what it does with their outcome.
#include "TreeDeviceListView.h"

#include "CopyCtrManager.h"
#include "CopyDlg.h"
#include "DevDesc.h"
#include "DeviceMatchingDialog.h"
#include "DialogFlags.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "PasteDlg.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QDir>

#include <memory>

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
        if (type == QLatin1String("Master") || type == QLatin1String("Slave"))
            seriesModels[pathPart(key, seriesPart)].append(pathPart(key, 0));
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
    auto dialog = std::make_unique<CDeviceMatchingDialog>(this, nullptr, false, kDialogFrameFlags);
    dialog->setup(document(), deviceGuid, iconManager());
    placeNextTo(item, dialog.get());
    dialog->exec();
    const QString matched = dialog->matchedDevice();
    dialog.reset();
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
    auto dialog = std::make_unique<CopyDlg>(this, nullptr, true, kDialogFrameFlags);
    if (!dialog->setup(document(), path))
        return false;
    if (all)
        return dialog->copyAll();
    placeNextTo(item, dialog.get());
    return dialog->exec() == QDialog::Accepted;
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
    auto* dialog = new PasteDlg(this, nullptr, true, kDialogFrameFlags);
    pasteDialog = dialog;
    dialog->setup(document(), seriesModels);
    if (dialog->prepare(paths)) {
        if (work != 0) {
            placeNextTo(item, dialog);
            dialog->exec();
        } else {
            dialog->pasteDirect();
        }
    }
    if (pasteDialog && pasteDialog->isPasting()) {
        // Results of online targets are still to come: the dialog reports
        // them and goes when the paste ends.
        connect(dialog, &PasteDlg::pasteEnded, dialog, &QObject::deleteLater);
        return;
    }
    delete pasteDialog.data();
}

PasteDlg* CTreeDeviceListView::openPasteDialog() const
{
    return pasteDialog.data();
}
