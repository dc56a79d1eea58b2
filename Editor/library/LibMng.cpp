/*
 * Recalls a component's library from a file into its parameters, and stores its current parameters
 * as a library file. It works either on the open document through m_core or on an off-line object
 * through m_object, and most steps choose their route by which of the two is set. Both menu recall
 * and store first load the device description, whose modification table is then applied while the
 * text is read or written. A recall sets the library name, protection levels and foreign flag as
 * members before it visits the components, because the parameter writes and the final preset
 * record depend on them. Storing needs m_core.
 */
#include "LibMng.h"

#include "DevDesc.h"
#include "EditorWindow.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXEditorInit.h"
#include "KXEditorMngCore.h"
#include "KXELibStoreDlg.h"
#include "KXInfo.h"
#include "KXMemEngine.h"
#include "LibMenu.h"
#include "MyMessageBox.h"
#include "RecordRoutines.h"
#include "SafeXml.h"
#include "ScopedBuffer.h"
#include "ScrambledFile.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include <cstring>

namespace {

// Preset record mode words: read before a store, record or apply a library;
// the read-back from an off-line object asks for the values as well.
constexpr DWORD presetBeforeStore = 2;
constexpr DWORD presetOfLibrary = 3;
constexpr DWORD presetWithValues = 4;
// Parameter writes of a recall carry a value; the editor's also mark the
// write as one of a library.
constexpr DWORD offlineWrite = 0x10;
// Contains the 0x10 of offlineWrite plus one higher bit, so both routes write a value.
constexpr DWORD editorWrite = 0x4000010;

// Names the context outright because this is a free function; LibMenu uses the same context for
// its texts.
QString translated(const char* text)
{
    return QCoreApplication::translate("CLibMng", text);
}

// The name up to its last ".", as the library is named in the document.
QString libraryNameOf(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

} // namespace

// Takes the component's number from the last part of its path and its names from the document. If
// the component can't be read, both names stay empty.
CLibMng::CLibMng(CKXEditorMngCore* core, QWidget* parent, const QString& cptPath)
    : m_core(core), m_parent(parent), m_cptPath(cptPath), m_cptNumber(lastPathPart(cptPath))
{
    KXCptInfo cpt;
    if (m_core && m_core->getCpt(m_cptPath, cpt)) {
        m_typeName = wideToString(cpt.record()->name);
        m_databaseName = wideToString(cpt.record()->dbName);
    }
}

// Off-line form: m_core is not given, and the request text supplies the model and memory number
// instead of a component path. The preset is kept by pointer and may be overwritten after a
// recall, so it must outlive this object; null gives component number 0 and no read-back.
CLibMng::CLibMng(IKXMemEngine* object, const QString& request, const QString& typeName, const QString& databaseName,
                 tagKXCPT_PRESET* preset)
    : m_object(object), m_request(request), m_cptNumber(QString::number(preset ? preset->number : 0)),
      m_callerPreset(preset), m_typeName(typeName), m_databaseName(databaseName)
{
}

CLibMng::~CLibMng() = default;

void CLibMng::setRunners(const MenuRunner& menu, const ModalRunner& modal)
{
    m_menuRunner = menu;
    m_modalRunner = modal;
}

// The first two parts of the component path lead to the device record; off line the model is the
// first part of the request. A device that can't be read gives an empty name.
QString CLibMng::modelName() const
{
    if (!m_core)
        return pathPart(m_request, 0);
    KXAmpInfo amp;
    if (!m_core->getAmp(pathHead(2, m_cptPath), amp.record()))
        return QString();
    return wideToString(amp.record()->desc);
}

// Parts count from 0, so this is the third part of the component path or the second of the
// request.
QString CLibMng::memoryNumber() const
{
    return m_core ? pathPart(m_cptPath, 2) : pathPart(m_request, 1);
}

// Refills the table and the flags from the model's description. Both are reset first, so a
// description that can't be loaded leaves an empty table and flags of 0, not those of an earlier
// call.
void CLibMng::loadComponentDescription()
{
    m_modTable.clear();
    m_libFlags = 0;
    // deviceFilePath refuses a model that is no plain file name.
    const QString descPath = deviceFilePath(modelName());
    DevDesc desc;
    if (descPath.isEmpty() || !desc.load(descPath))
        return;
    const QString memory = memoryNumber();
    // The table read from the elements themselves: an entry without a modify
    // type must stay one ("/value") so that it counts as absent.
    const QDomNodeList mems = desc.documentElement().elementsByTagName(QStringLiteral("Mem"));
    for (int m = 0; m < mems.size(); ++m) {
        const QDomElement mem = mems.at(m).toElement();
        // The search finds "Mem" elements at any depth, so the id decides which ones belong to
        // this memory.
        if (mem.attribute(QStringLiteral("id")) != memory)
            continue;
        for (QDomElement value = mem.firstChildElement(QStringLiteral("LibModifyValue")); !value.isNull();
             value = value.nextSiblingElement(QStringLiteral("LibModifyValue"))) {
            // Type "1" with value "5" is held as "1/5". An id that occurs again replaces the
            // earlier entry.
            m_modTable.insert(value.attribute(QStringLiteral("id")), value.attribute(QStringLiteral("modifyType"))
                                                                         + QLatin1Char('/')
                                                                         + value.attribute(QStringLiteral("val")));
        }
    }
    QMap<QString, MyCptToAttrs*> cpts;
    desc.getMemCptAttrs(cpts, false);
    // The flags are the fifth part of the component's attribute text. Text that is no number gives
    // 0.
    if (const MyCptToAttrs* attrs = cpts.value(memory))
        m_libFlags = pathPart(attrs->value(m_cptNumber), 4).toInt();
    // The attribute maps are this caller's to delete, so the flags are read out before this.
    qDeleteAll(cpts);
}

// Empty off line, and also when the folder can't be made; asking for it creates missing levels.
QString CLibMng::userLibraryFolder() const
{
    return m_core ? LibMenu::libraryFolder(LibMenu::Folder::User, m_core->userLibraryRoot(), m_databaseName, m_typeName)
                  : QString();
}

QString CLibMng::projectLibraryFolder() const
{
    return m_core ? LibMenu::libraryFolder(LibMenu::Folder::Project, m_core->dataFolder(), m_databaseName, m_typeName)
                  : QString();
}

QString CLibMng::appLibraryFolder() const
{
    return m_core ? LibMenu::libraryFolder(LibMenu::Folder::Application, m_core->serverFolder(), m_databaseName,
                                           m_typeName)
                  : QString();
}

void CLibMng::warn(const QString& text)
{
    // Falls back to the active window, since the off-line form has no parent.
    QWidget* parent = m_parent ? m_parent.data() : QApplication::activeWindow();
    GuardedRun<MyMessageBox> box(
        new MyMessageBox(parent, text, QMessageBox::Warning, MyButton::Ok | MyButton::Default, 0, 0));
    box.exec(m_modalRunner);
}

// ---- recall ------------------------------------------------------------------------------------------

void CLibMng::openLibraryMenu(const QPoint& at, EditorWindow* window)
{
    // Must come before the recall, which reads its values through the table loaded here.
    loadComponentDescription();
    QStringList files;
    QList<QMenu*> menus;
    QMenu menu(m_parent.data());
    LibMenu::buildRecallMenu(&menu, userLibraryFolder(), projectLibraryFolder(), appLibraryFolder(), allowsProtected(),
                             &files, &menus);
    // The sub-menus have no parent: they go when the command ends.
    struct MenusGone {
        // Declared after the menu and the list, so it is destroyed before both, on every return
        // path. The chosen action may belong to one of these sub-menus and must not be used beyond
        // this function.
        QList<QMenu*>& list;
        ~MenusGone() { qDeleteAll(list); }
    } menusGone{menus};
    QAction* chosen = m_menuRunner ? m_menuRunner(&menu, at) : menu.exec(at);
    // No choice, or an entry without an identifier, ends the command with nothing changed.
    if (!chosen || !chosen->data().isValid())
        return;
    const int id = chosen->data().toInt();
    QString file;
    // The identifier one past the last file is the dialog entry: with five files, 0 to 4 pick a
    // file and 5 opens the dialog.
    if (id == files.size())
        file = chooseFile();
    else if (id >= 0 && id < files.size())
        file = files.at(id);
    else
        return;
    {
        // The whole recall is one change of the document; the transaction
        // opens even for a cancelled file dialog.
        UpdateGuard transaction(m_core && m_core->server() ? m_core->server()->eventList() : nullptr,
                                UpdateMode::Write);
        // Nothing is recalled unless the transaction opened. The enclosing block ends it before
        // the window reads the new names.
        if (!file.isEmpty() && transaction.isOpen())
            recallLibraryFile(file);
    }
    // The library name controls read the names the recall gave.
    if (window && !file.isEmpty())
        window->updateLibraryNames(QString(), QString(), false);
}

// Starts in the remembered folder, else the user library folder, else the documents folder,
// passing over one that is empty or no longer exists. Returns an empty string when the dialog is
// cancelled.
QString CLibMng::chooseFile()
{
    QString start;
    if (m_core)
        m_core->libFolderPref(start);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = userLibraryFolder();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = tarnelDocumentsFolder(QString());
    const QString filter =
        allowsProtected() ? translated("Library File(*%1 *%2 *%3)")
                                .arg(QStringLiteral(".ce2"), QStringLiteral(".cep"), QStringLiteral(".cel"))
                          : translated("Library File(*%1 *%2)").arg(QStringLiteral(".ce2"), QStringLiteral(".cel"));
    QWidget* parent = m_parent ? m_parent.data() : QApplication::activeWindow();
    GuardedRun<QFileDialog> dialog(new QFileDialog(parent, translated("Open"), start, filter));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The editor window stays as it was drawn while the dialog is up.
    if (m_parent)
        m_parent->setUpdatesEnabled(false);
    QString file;
    dialog.exec(
        [&](QFileDialog& chosen, int result) {
            // Only an accepted dialog fills the path; value(0) gives an empty string for an empty
            // selection.
            if (result == QDialog::Accepted)
                file = chosen.selectedFiles().value(0);
        },
        m_modalRunner);
    // Pairs with the call before the dialog; without it the editor window would stop repainting.
    if (m_parent)
        m_parent->setUpdatesEnabled(true);
    // A cancelled dialog leaves the remembered folder as it was.
    if (!file.isEmpty() && m_core)
        m_core->setLibFolderPref(QFileInfo(file).absolutePath());
    return file;
}

void CLibMng::recallLibraryFile(const QString& path)
{
    // No library is larger than its text may be; a larger file is not read.
    QByteArray bytes;
    // The limit is the 8 MB allowed for the text plus the trailer that scrambling adds to the
    // file.
    const WholeFileRead read =
        readWholeFile(path, bytes, nullptr, LibFile::libraryXmlLimits.size + scrambleTrailerLength);
    // A file that can't be opened ends the recall without a message; the other failures go on to
    // the warning below.
    if (read == WholeFileRead::Unopened)
        return;
    m_fileName = QFileInfo(path).fileName();
    QString text;
    // A failed read or unscramble yields a default Content, whose root is NotXml, so these cases
    // share one warning with text that is not XML.
    const LibFile::Content content =
        read == WholeFileRead::Done && unscrambleText(bytes.constData(), DWORD(bytes.size()), text)
            ? LibFile::readLibraryXml(text, m_cptNumber, m_modTable)
            : LibFile::Content();
    if (content.root == LibFile::Root::NotXml) {
        warn(translated("File doesn't match component. %1 is not a library file.").arg(m_fileName));
        return;
    }
    const CWaitCursor wait;
    // Well-formed XML with some other root is passed over without a message.
    if (content.root == LibFile::Root::Other)
        return;
    m_foreign = content.root == LibFile::Root::Foreign;
    m_libName = libraryNameOf(path);
    // A library without a mask leaves the current levels in place, and those are then recorded
    // with the preset.
    if (content.hasMask)
        m_levels = content.levels;
    // The name, levels and foreign flag must be set by now. content owns the text values and has
    // to live until the last component is written.
    for (const LibFile::Component& component : content.components)
        recallComponent(component);
}

void CLibMng::recallComponent(const LibFile::Component& component)
{
    // A mismatch skips just this component; the caller's loop goes on with the next one.
    if (!LibFile::componentMatches(component, m_databaseName, m_typeName, m_foreign)) {
        qDebug().noquote()
            << QStringLiteral("databaseName %1 cptTypeName %2\n").arg(component.databaseName, component.typeName);
        warn(QStringLiteral(" %1").arg(translated("File doesn't match component."))
             + QStringLiteral(" %1 is a %2 file.").arg(m_fileName, component.typeName));
        return;
    }
    for (const LibFile::Parameter& parameter : component.parameters)
        writeParameter(parameter);
    // Comes after the parameters, and also when some were skipped for an address that did not
    // parse.
    recordRecalledPreset();
}

void CLibMng::writeParameter(const LibFile::Parameter& parameter)
{
    KXPrmInfo record;
    tagKXPRM* prm = record.record();
    if (!stringToPrmId(&prm->id, parameter.address))
        return;
    // The mode word follows the target: an off-line object or the open document.
    prm->select = m_object ? offlineWrite : editorWrite;
    // The value stays the library content's: the record only borrows it.
    prm->vals[kxPrmValueSlot] = parameter.value;
    if (m_object)
        m_object->set(&DocGuid::Parameter, prm);
    else if (m_core)
        m_core->setPrm(pathHead(3, m_cptPath), prm, false); // the memory path, as the windows write
    // Emptied before the record goes out of scope, so that the library content remains the value's
    // one owner.
    prm->vals[kxPrmValueSlot] = KXPRM_VAL{};
}

// Notes the recalled library's name and mask as the component's preset. The document route ends
// with that; the off-line route also reads the record back, to hand the caller the preset as the
// object now holds it.
void CLibMng::recordRecalledPreset()
{
    KXCptPresetInfo preset;
    preset.record()->number = m_cptNumber.toUInt();
    preset.record()->name = toWideString(m_libName);
    preset.record()->mask = LibFile::packProtectionMask(m_levels);
    preset.record()->select = presetOfLibrary;
    if (!m_object) {
        if (m_core)
            m_core->setLibCptPreset(m_cptPath, preset.record(), false);
        return;
    }
    m_object->set(&DocGuid::CptPreset, preset.record());
    KXCptPresetInfo readBack;
    readBack.record()->number = preset.record()->number;
    // Combines to 7: the library mode 3 with the values bit 4.
    readBack.record()->select = presetOfLibrary | presetWithValues;
    if (FAILED(m_object->get(&DocGuid::CptPreset, readBack.record())) || !m_callerPreset)
        return;
    // Copied in full before the caller's record is touched, so a failed copy leaves that record as
    // it was.
    tagKXCPT_PRESET copy{};
    if (!copyCptPresetRecord(readBack.record(), &copy))
        return;
    // The old contents are freed first, then the copy's bytes are moved over them. Whatever the
    // copy points to now belongs to the caller's record, so copy itself must not be freed.
    freeCptPresetRecord(m_callerPreset);
    std::memcpy(static_cast<void*>(m_callerPreset), &copy, sizeof copy);
}

// ---- store -------------------------------------------------------------------------------------------

void CLibMng::storeLibrary(QWidget* parent, EditorWindow* window)
{
    // Loaded afresh because the table shapes the values that are written.
    loadComponentDescription();
    const QString folder = userLibraryFolder();
    if (folder.isEmpty()) {
        warn(translated(" User Library Folder doesn't exist. ."));
        return;
    }
    // Mode 2 stands when protected libraries are not allowed. Otherwise the preset's mask decides:
    // levels 0, 1, 2 pack to 4 + 48 = 52, which is not 0 and gives mode 1, while all Edit packs to
    // 0 and gives mode 0.
    int mode = 2;
    if (allowsProtected()) {
        KXCptPresetInfo preset;
        preset.record()->number = m_cptNumber.toUInt();
        preset.record()->select = presetBeforeStore;
        // If the preset can't be read, the levels held so far decide the mode.
        if (m_core && m_core->getCptPreset(m_cptPath, preset))
            m_levels = LibFile::unpackProtectionMask(preset.record()->mask);
        // A component that holds a protected library is stored protected.
        mode = LibFile::packProtectionMask(m_levels) != 0 ? 1 : 0;
    }
    KXELibStoreDlgData data;
    data.parent = parent ? parent : QApplication::activeWindow();
    data.initialPath = QDir::toNativeSeparators(folder);
    data.mode = mode;
    // A dialog that is not confirmed stores nothing.
    if (!KXELibStoreDlg::run(data, m_modalRunner, m_modalRunner))
        return;
    // Written before the dialog's levels are taken over, so in mode 0 the ".ce2" file carries the
    // all-Edit mask.
    if (mode == 0 || mode == 2)
        storeLibraryFile(window, data.basePath + QStringLiteral(".ce2"), true);
    // The protected copy gets the levels chosen in the dialog. It is not recorded as the preset,
    // so the document goes on naming the ".ce2" library with its own mask.
    if (mode == 0 && data.protect) {
        m_levels = data.levels;
        storeLibraryFile(window, data.basePath + QStringLiteral(".cep"), false);
    }
    // Uses the levels from the component's preset, not those of the dialog, and records this file
    // as the preset.
    if (mode == 1)
        storeLibraryFile(window, data.basePath + QStringLiteral(".cep"), true);
}

// Stores one file and warns if that fails; the library's name comes from the file name without its
// extension.
void CLibMng::storeLibraryFile(EditorWindow* window, const QString& path, bool recordPreset)
{
    const QString name = libraryNameOf(path);
    if (window) {
        QString shown;
        window->setLibName(name, shown);
    }
    if (!writeLibraryFile(path, name, recordPreset))
        warn(translated("Library File could not be stored."));
}

// Collects the component's parameter values, turns them into scrambled library text and replaces
// the file's content. Returns false, with no preset recorded, when the values can't be read, the
// text can't be scrambled or the file can't be replaced.
bool CLibMng::writeLibraryFile(const QString& path, const QString& libraryName, bool recordPreset)
{
    const CWaitCursor wait;
    // Without the values there is no library to write: an existing file of
    // that name keeps what it holds.
    KXElmExData elements;
    if (!m_core || !m_core->getElmExList(m_cptPath, elements.list()))
        return false;
    QVector<LibFile::Parameter> parameters;
    for (ULONG e = 0; e < elements.count(); ++e) {
        const tagKXELM_EX& element = elements.items()[e];
        // Elements without parameter lists add nothing to the library.
        if (!element.lists)
            continue;
        const int rows = element.elm.rows;
        const int columns = element.elm.cols;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                // Cells are stored column by column but visited row by row: with 4 rows, row 1 of
                // column 2 is at 4 * 2 + 1 = 9.
                const tagKXPRMS& cell = element.lists[rows * j + i];
                for (ULONG k = 0; cell.items && k < cell.count; ++k)
                    parameters.append({prmIdToString(cell.items[k].id), cell.items[k].vals[kxPrmValueSlot]});
            }
        }
    }
    const QString xml = LibFile::writeLibraryXml(m_levels, m_databaseName, m_typeName, parameters, m_modTable);
    ScopedBuffer scrambler;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    // QByteArray takes its own copy of the scrambled bytes. The file is not touched unless
    // scrambling succeeded.
    if (!scrambler.scrambleText(xml, &bytes, &length)
        || !replaceFileContent(path, QByteArray(reinterpret_cast<const char*>(bytes), int(length))))
        return false;
    // Recorded once the file is there, so that the document never names a
    // library that was not written.
    if (recordPreset) {
        KXCptPresetInfo preset;
        preset.record()->number = m_cptNumber.toUInt();
        preset.record()->name = toWideString(libraryName);
        preset.record()->mask = LibFile::packProtectionMask(m_levels);
        preset.record()->select = presetOfLibrary;
        m_core->setCptPreset(m_cptPath, preset);
    }
    return true;
}
