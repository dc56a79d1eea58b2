// The library list files of the window ("&Export Library...", "&Import
// Library..."), the library a device sent turned into its list, and the paths
// of a device's library transfer.
//
// Entries read from a file or received from a device keep their data in the
// window's entry cache under their path; a file or an image is read whole and
// checked before any list changes, so a damaged one costs nothing.
#include "SPLibraryManagerDlg.h"

#include "Base64.h"
#include "CXML.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "LibListManager.h"
#include "LibraryData.h"
#include "MyMessageBox.h"
#include "MySortedViewItem.h"
#include "SaveFileDialog.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMap>
#include <QPointer>

#include <cstdlib>
#include <memory>

namespace {

const QString listFileFilter = QStringLiteral("Library archive file (*sla)");
const QString importPrefix = QStringLiteral("Import Data");
const QString downloadPrefix = QStringLiteral("Download Data");
const QString listElement = QStringLiteral("SpkProc_1Way");

struct FreeText {
    void operator()(void* text) const { std::free(text); }
};

} // namespace

// ---- paths --------------------------------------------------------------------------------

void SPLibraryManagerDlg::makeReceiveLibraryString(const QString& id, QString& requestPath, QString& filePath) const
{
    requestPath = appendPath(appendPath(id, kSpeakerProcessorType), kSpeakerProcessorElement);
    filePath = appendPath(appendPath(m_deviceFiles, id), QStringLiteral("LIB.DAT"));
}

QString SPLibraryManagerDlg::numberedPath(const QString& path) const
{
    // The Translator opens the library file at this very form of the path.
    const UpdateGuard reading(m_eventList.get(), UpdateMode::Read);
    return pathToIndexPath(reading.isOpen() ? m_eventList.get() : nullptr, path);
}

bool SPLibraryManagerDlg::isCachedEntryPath(const QString& path)
{
    return path.startsWith(importPrefix) || path.startsWith(downloadPrefix);
}

QString SPLibraryManagerDlg::cacheEntryBlock(const QString& path, const QByteArray& block)
{
    // A cached block never changes: the lists and the copy buffer holding its
    // path keep the data they were given, while a later read of the same file
    // or device brings its own under a path of its own.
    QString candidate = path;
    for (int n = 1;; ++n) {
        const auto found = m_entryCache.constFind(candidate);
        if (found == m_entryCache.constEnd()) {
            m_entryCache.insert(candidate, block);
            return candidate;
        }
        if (found.value() == block)
            return candidate;
        candidate = appendPath(path, QString::number(n));
    }
}

// ---- export -------------------------------------------------------------------------------

QString SPLibraryManagerDlg::askExportFile(const QString& startFolder)
{
    return getSaveFileName(startFolder, listFileFilter, QStringLiteral("sla"), this, QString(), nullptr);
}

QString SPLibraryManagerDlg::askImportFile(const QString& startFolder)
{
    return QFileDialog::getOpenFileName(this, QString(), startFolder, listFileFilter);
}

void SPLibraryManagerDlg::pushButtonExport_clicked()
{
    QList<QTreeWidgetItem*> rows;
    selectedItems(rows, listViewDevList);
    if (rows.size() != 1)
        return;
    const QPointer<SPLibraryManagerDlg> alive(this);
    const QString chosen = askExportFile(m_lastFolder);
    if (!alive || chosen.isEmpty())
        return;
    const QString path = QDir::fromNativeSeparators(chosen);
    m_lastFolder = QFileInfo(path).absolutePath();

    CXML xml(QStringLiteral("TarnelLibraryListFile"));
    QDomElement root = xml.createRootElement(QStringLiteral("LibraryData"));
    root.setAttribute(QStringLiteral("Version"), QStringLiteral("V1.0.0.0"));
    QString failed;
    if (!writeExportData(rows.first(), root, failed)) {
        // A file with fewer entries than its list says would load as a
        // shorter library without a word, so none is written.
        warningBoxWithTexts(this,
                            tr("%1\nThe data of this library entry cannot be read.\nNo file was written.").arg(failed));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        warningBoxWithTexts(this, file.errorString());
        return;
    }
    file.write(xml.toString().toUtf8());
}

bool SPLibraryManagerDlg::writeExportData(QTreeWidgetItem* row, QDomElement& parent, QString& failedTitle)
{
    const CLibListManager* list = row ? libraryList(row->text(DevKey)) : nullptr;
    if (!list)
        return true;
    KXComPtr<IKXEditor> editor;
    IUnknown* server = nullptr;
    if (m_services && SUCCEEDED(m_services->Get(&DocGuid::EditorInterface, nullptr, int(sizeof server), &server))
        && server)
        editor = KXComPtr<IUnknown>::adopt(server).query<IKXEditor>();
    const QStringList sections{row->text(DevModel), kSignalPathMemory, kSpeakerProcessorType, kSpeakerProcessorElement};

    // The entries are gathered first: the element goes in only when every
    // entry's data could be had.
    QList<QDomElement> entries;
    QDomDocument document = parent.ownerDocument();
    for (int i = 0; i < list->size(); ++i) {
        const QString path = list->itemPath(i);
        QByteArray block;
        bool have = false;
        if (isCachedEntryPath(path)) {
            const auto found = m_entryCache.constFind(path);
            have = found != m_entryCache.constEnd();
            if (have)
                block = found.value();
        } else if (editor) {
            BYTE* data = nullptr;
            DWORD length = 0;
            // The fetch releases the reference it is handed.
            editor->AddRef();
            have = CLibraryData::fetchLibraryEntryData(editor.get(), path, sections, &data, &length);
            if (have)
                block = QByteArray(reinterpret_cast<const char*>(data), qsizetype(length));
            CoTaskMemFree(data);
        }
        const std::unique_ptr<char, FreeText> text(
            have ? base64Encode(reinterpret_cast<const unsigned char*>(block.constData()), uint(block.size()))
                 : nullptr);
        if (!text) {
            failedTitle = list->itemName(i);
            return false;
        }
        QDomElement entry = document.createElement(QStringLiteral("List%1").arg(i));
        entry.setAttribute(QStringLiteral("Title"), list->itemName(i));
        entry.setAttribute(QStringLiteral("Size"), QString::number(block.size()));
        entry.setAttribute(QStringLiteral("Data"), QString::fromLatin1(text.get()));
        entries.append(entry);
    }
    QDomElement element = document.createElement(listElement);
    element.setAttribute(QStringLiteral("Num"), QString::number(list->size()));
    parent.appendChild(element);
    for (const QDomElement& entry : std::as_const(entries))
        element.appendChild(entry);
    return true;
}

// ---- import -------------------------------------------------------------------------------

bool SPLibraryManagerDlg::readListFile(const QString& file, QList<ImportedEntry>& entries)
{
    return readLibraryListFile(file, entries);
}

void SPLibraryManagerDlg::pushButtonImport_clicked()
{
    QList<QTreeWidgetItem*> rows;
    selectedItems(rows, listViewDevList);
    if (rows.isEmpty())
        return;
    const QPointer<SPLibraryManagerDlg> alive(this);
    const int answer = questionBox(this, tr("Import library data to the list?\nThis will override the existing list."),
                                   MyButton::Ok, MyButton::Cancel);
    if (!alive || answer != MyButton::Ok)
        return;
    const QString chosen = askImportFile(m_lastFolder);
    if (!alive || chosen.isEmpty())
        return;
    const QString file = QDir::fromNativeSeparators(chosen);
    m_lastFolder = QFileInfo(file).absolutePath();

    QList<ImportedEntry> entries;
    if (!readListFile(file, entries)) {
        // The lists stay as they were: nothing of a file that does not read
        // replaces them.
        warningBoxWithTexts(this, tr("%1\nThis file cannot be read as a library list file.").arg(file));
        return;
    }
    for (QTreeWidgetItem* row : std::as_const(rows)) {
        if (CLibListManager* list = libraryList(row->text(DevKey)))
            list->clearAll();
    }
    listViewLibList->clear();
    m_libraryRows.clear();
    QTreeWidgetItem* after = listViewLibList->topLevelItem(listViewLibList->topLevelItemCount() - 1);
    for (const ImportedEntry& entry : std::as_const(entries)) {
        const QString cached = cacheEntryBlock(entry.path, entry.data);
        QString position, title, path, makerName, seriesName;
        addLibraryToDevices(rows, cached, entry.title, entry.maker, entry.series, position, title, path, makerName,
                            seriesName);
        if (!alive)
            return;
        if (rows.size() == 1)
            after = addLibraryRow(after, title, cached, QColor(255, 0, 0));
    }
    for (QTreeWidgetItem* row : std::as_const(rows))
        row->setText(DevFromDevice, QString());
}

// ---- received libraries -------------------------------------------------------------------

bool SPLibraryManagerDlg::readTransferFile(const QString& path, QByteArray& block)
{
    const QString onDisk = numberedPath(path);
    QFile file(onDisk);
    bool read = false;
    if (file.open(QIODevice::ReadOnly)) {
        block = file.readAll();
        read = file.error() == QFileDevice::NoError;
        file.close();
    }
    // The file is the device's answer to one request: it never stays behind.
    QFile::remove(onDisk);
    return read;
}

bool SPLibraryManagerDlg::readDownloadData(const QString& id)
{
    QTreeWidgetItem* row = deviceRow(id);
    CLibListManager* list = libraryList(id);
    if (!row || !list)
        return false;
    QString requestPath, filePath;
    makeReceiveLibraryString(id, requestPath, filePath);
    QByteArray block;
    if (!readTransferFile(filePath, block))
        return false;
    // The image is parsed before the list is touched: a damaged one keeps
    // the list the device had in the window.
    CLibraryData data;
    if (!data.readImage(reinterpret_cast<const BYTE*>(block.constData()), DWORD(block.size())))
        return false;
    list->clearAll();
    listViewLibList->clear();
    m_libraryRows.clear();
    if (!copyCategories(list, data) || !buildFromLibraryData({row}, data)) {
        list->clearAll();
        return false;
    }
    row->setText(DevEdit, QString());
    row->setText(DevFromDevice, QStringLiteral("*"));
    return true;
}

bool SPLibraryManagerDlg::copyCategories(CLibListManager* list, const CLibraryData& data)
{
    const QStringList makers = data.categoryList(CLibListManager::Makers, 0);
    list->setCategoryList(CLibListManager::Makers, 0, makers);
    for (int i = 0; i < makers.size(); ++i)
        list->setCategoryList(CLibListManager::Series, i, data.categoryList(CLibListManager::Series, i));
    return true;
}

bool SPLibraryManagerDlg::buildFromLibraryData(const QList<QTreeWidgetItem*>& rows, const CLibraryData& data)
{
    if (rows.isEmpty())
        return false;
    const QString prefix = QStringLiteral("%1(%2)").arg(downloadPrefix, rows.first()->text(DevAddress));
    const QPointer<SPLibraryManagerDlg> alive(this);
    for (int i = 0; i < data.itemCount(); ++i) {
        BYTE* bytes = nullptr;
        DWORD length = 0;
        if (!data.copyItemData(i, &bytes, &length))
            return false;
        const QString path = cacheEntryBlock(appendPath(prefix, QString::number(i)),
                                             QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length)));
        CoTaskMemFree(bytes);
        QString position, title, shownPath, makerName, seriesName;
        addLibraryToDevices(rows, path, data.itemName(i), data.itemCategoryIndex(i, 0), data.itemCategoryIndex(i, 1),
                            position, title, shownPath, makerName, seriesName);
        if (!alive)
            return false;
    }
    return true;
}
