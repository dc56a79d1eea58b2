// The alert setup window's files: the setup folder it works in, the
// "ALRT_SETUP.DAT" image of a page and the export file that carries it.

#include "AlertSetupCore.h"

#include "Base64.h"
#include "CXML.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "MyMessageBox.h"
#include "SafeXml.h"
#include "SaveFileDialog.h"
#include "SharedGuids.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTreeWidget>

#include <cstdlib>

namespace {

const char kIncompatibleText[] =
    "Incompatible file format. Please choose a compatible Alert Setup file (*.%1) for this device.";

// Converts first and frees after, since the record's string is given up by freeStrRecord. The
// caller must not use the record's text afterwards.
QString takeText(tagKXSTR& text)
{
    const QString result = wideToString(text.str);
    freeStrRecord(&text);
    return result;
}

// The extension as the models give it may carry its dot or not; filters and
// messages show it with exactly one.
QString bareExtension(const QString& extension)
{
    // Leading dots go one at a time, so ".abc", "..abc" and "abc" all give "abc".
    QString bare = extension;
    while (bare.startsWith(u'.'))
        bare.remove(0, 1);
    return bare;
}

} // namespace

// The interfaces come first because readSetupInfo asks m_services for the folder. If one is
// missing, the folders are not read and keep their values.
bool AlertSetupCore::setDocument(IUnknown* document)
{
    KXComPtr<IUnknown> unknown(document);
    m_list = unknown.query<IKXEventList>();
    m_services = unknown.query<IKXClientServices>();
    return m_list && m_services && readSetupInfo();
}

bool AlertSetupCore::readSetupInfo()
{
    tagKXSTR text{};
    if (!m_services || FAILED(m_services->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), &text))) {
        qDebug("[readSetupInfo]error:readSetupInfo()\n");
        return false;
    }
    const QString folder = takeText(text);
    // An empty folder text is no failure, but both folder members then stay as they were.
    if (folder.isEmpty())
        return true;
    // No separator is added, so the folder has to end in a slash: "C:/work/" gives
    // "C:/work/Devs/".
    m_deviceDataFolder = folder + QStringLiteral("Devs/");
    QString start = folder;
    // A path whose last slash is its first character skips this step; other paths go through
    // removeLastPathPart three times in all. The result is where the file dialogs first open.
    if (start.lastIndexOf(u'/') != 0)
        start = removeLastPathPart(start);
    m_exportStartFolder = removeLastPathPart(removeLastPathPart(start));
    return true;
}

// The data folder brings its own slash. Export and import both come here with the first key of the
// group, so they work in the same folder.
QString AlertSetupCore::alertFolder(const QString& ampKey) const
{
    return m_deviceDataFolder + toNumberPath(m_list.get(), ampKey + QStringLiteral("/Alert"));
}

// The bytes go by way of the disk: the rules are built into a file object, saved to the
// amplifier's alert folder and read back as the image, and the order of these steps matters.
// enableMap is filled because collectRules asks for it; it is not used further here.
bool AlertSetupCore::buildSetupImage(const QString& group, const QString& ampKey, QTreeWidget* list, QByteArray& image)
{
    QStringList memoryIds;
    if (!m_items.memoryIds(group, ampKey, memoryIds))
        return false;
    QMap<QString, bool> enableMap;
    AlertRuleRecords rules;
    collectRules(list->topLevelItem(0), memoryIds, enableMap, rules);
    AlertSetupFile file;
    const QString folder = alertFolder(ampKey);
    file.build(rules);
    file.save(folder);
    if (!file.readImage(folder, image))
        return false;
    QFile::remove(folder + QLatin1Char('/') + file.fileName());
    return true;
}

// Adds one block with the group as its Type and the image as base64 text in a child element.
// Nothing is appended until the encoded text is ready, so on failure `root` is as it was and only
// lacks the block.
void AlertSetupCore::exportAlertData(const QString& group, QTreeWidget* list, QDomElement root)
{
    QStringList keys;
    m_items.keys(group, keys);
    QByteArray image;
    if (keys.isEmpty() || !buildSetupImage(group, keys.first(), list, image))
        return;
    char* data = base64Encode(reinterpret_cast<const unsigned char*>(image.constData()), unsigned(image.size()));
    if (!data)
        return;
    QDomDocument document = root.ownerDocument();
    QDomElement setupData = document.createElement(QStringLiteral("AlertSetupData"));
    setupData.setAttribute(QStringLiteral("Type"), group);
    QDomElement alertData = document.createElement(QStringLiteral("AlertData"));
    alertData.setAttribute(QStringLiteral("Size"), QString::number(image.size()));
    alertData.setAttribute(QStringLiteral("Data"), QString::fromLatin1(data));
    // fromLatin1 has made its own copy by now, so the encoder's buffer can go.
    std::free(data);
    setupData.appendChild(alertData);
    root.appendChild(setupData);
}

bool AlertSetupCore::importAlertData(const QString& group, QTreeWidget* list, const QDomElement& setupData)
{
    QStringList keys;
    m_items.keys(group, keys);
    if (keys.isEmpty())
        return false;
    const QString folder = alertFolder(keys.first());
    ensureFolder(folder);
    // This searches descendants at any depth. Exactly one element is accepted; none or two end the
    // import before a file is written.
    const QDomNodeList found = setupData.elementsByTagName(QStringLiteral("AlertData"));
    if (found.size() != 1)
        return false;
    const QDomElement alertData = found.at(0).toElement();
    bool ok = false;
    const uint size = alertData.attribute(QStringLiteral("Size")).toUInt(&ok);
    const QByteArray text = alertData.attribute(QStringLiteral("Data")).toLatin1();
    if (!ok || text.isEmpty())
        return false;
    // The decoder gives three bytes per four characters and no length.
    const qsizetype decodedSize = (text.size() + 3) / 4 * 3;
    unsigned char* decoded = base64Decode(text.constData());
    if (!decoded)
        return false;
    // Size cuts off the surplus that padding leaves: 100 bytes are encoded as 136 characters,
    // which count as 102 decoded bytes, and the first 100 are kept. A Size above the decoded count
    // is refused below, once the buffer is freed; until then qMin keeps the copy within that
    // count.
    const QByteArray image(reinterpret_cast<const char*>(decoded), qMin(decodedSize, qsizetype(size)));
    std::free(decoded);
    if (decodedSize < qsizetype(size))
        return false;
    // loadSetupFile takes a folder and not bytes, so the image is stored there under the name it
    // reads and removed once the rules have been applied.
    const QString path = folder + QStringLiteral("/ALRT_SETUP.DAT");
    if (!writeFile(path, image))
        return false;
    loadSetupFile(folder, list);
    QFile::remove(path);
    return true;
}

bool AlertSetupCore::writeFile(const QString& path, const QByteArray& data)
{
    // A new file in place of the old one: in the working folder a file may be
    // a second name of the saved project's, which keeps its bytes.
    return replaceFileContent(path, data);
}

QString AlertSetupCore::fileFilter(const QString& group) const
{
    return QStringLiteral("Alert Setup file (*.%1)").arg(bareExtension(exportExtension(group)));
}

// Ends quietly when the group has no extension or the dialog returns no path. The page's data goes
// into the file only if the dialog sets `chosen` to 1.
void AlertSetupCore::exportToFile(const QString& group, QTreeWidget* list, QWidget* parent)
{
    if (exportExtension(group).isEmpty())
        return;
    int chosen = 0;
    const QString path = getSaveFileName(m_exportStartFolder, fileFilter(group), bareExtension(exportExtension(group)),
                                         parent, QString(), &chosen);
    if (path.isEmpty())
        return;
    m_exportStartFolder = QFileInfo(path).absolutePath();
    writeExportFile(path, group, list, chosen == 1, parent);
}

// Without `withData` the file holds just the root element and its version. The marks are cleared
// only after the file could be opened; after a warning the edits still count, and importFromFile
// will ask about them.
bool AlertSetupCore::writeExportFile(const QString& path, const QString& group, QTreeWidget* list, bool withData,
                                     QWidget* parent)
{
    CXML xml(QStringLiteral("TarnelAlertSetupFile"));
    QDomElement root = xml.createRootElement(QStringLiteral("AlertSetup"));
    root.setAttribute(QStringLiteral("Version"), QStringLiteral("V1.0.0.0"));
    if (withData)
        exportAlertData(group, list, root);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        warningBoxWithTexts(parent, file.errorString());
        return false;
    }
    file.write(xml.toString().toUtf8());
    clearModified(list);
    return true;
}

bool AlertSetupCore::importFromFile(const QString& group, QTreeWidget* list, QWidget* parent)
{
    // The question appears only when a row is marked. Just the low byte of the answer is compared,
    // so 0x101 counts as 1, and any other low byte ends the import before a file is chosen.
    if (hasModified(list)
        && (questionBox(parent,
                        QStringLiteral("Are you sure you want to import Alert Setup data from file?\nChanges you "
                                       "have made will be cancelled."),
                        1 | 0x100, 2)
            & 0xff)
               != 1)
        return false;
    if (exportExtension(group).isEmpty())
        return false;
    const QString path = QFileDialog::getOpenFileName(parent, QString(), m_exportStartFolder, fileFilter(group));
    if (path.isEmpty())
        return false;
    m_exportStartFolder = QFileInfo(path).absolutePath();
    return importFile(path, group, list, parent);
}

// A file that cannot be opened gives false without a message, while refused content shows a
// warning. Elements with other tag names are passed over.
bool AlertSetupCore::importFile(const QString& path, const QString& group, QTreeWidget* list, QWidget* parent)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument document;
    const QString incompatible = QString::fromLatin1(kIncompatibleText).arg(bareExtension(exportExtension(group)));
    if (!setXmlContent(document, file.readAll())) {
        warningBoxWithTexts(parent, incompatible);
        return false;
    }
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() != QLatin1String("AlertSetupData"))
            continue;
        // Type is the group that exportAlertData wrote, so a page takes only data of its own
        // group.
        if (e.attribute(QStringLiteral("Type")) != group) {
            warningBoxWithTexts(parent, incompatible);
            return false;
        }
        if (!importAlertData(group, list, e)) {
            warningBoxWithTexts(parent, QStringLiteral("Failed to import Alert Setup data."));
            return false;
        }
    }
    // applyRule resets the mark on the rows it changes; this also clears edited rows for which the
    // file had no rule.
    clearModified(list);
    return true;
}
