/*
 * Splits multi-way speaker-processor libraries into one-way library files. convertFiles drives the
 * run: parseSourceFile collects the usable sources in m_sources, chooseOutputFolder sets the
 * target, and convertSource calls convertWay once for each way it writes. The outcome gathers in
 * m_written, m_failed and m_unsupported, from which showResult builds its text. Those lists and
 * the m_abort and m_yesToAll flags are not reset here, so their state lasts as long as the object.
 */
#include "SpLibraryConvert.h"

#include "DesignerAddress.h"
#include "DialogFlags.h"
#include "FolderDialog.h"
#include "FolderFunctions.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "LibraryLog.h"
#include "LibraryXmlNames.h"
#include "MyMessageBox.h"
#include "MyProgressDialog.h"
#include "OverwriteMessageBox.h"
#include "ResultMessageDlg.h"
#include "SafeXml.h"
#include "ScopedBuffer.h"
#include "ScrambledFile.h"

#include <QFileInfo>

namespace {

// The designer's processors by component name, with the suffix of each way
// in way order.
const struct {
    // Matched exactly by suffixListOf, including the two spaces before the digit.
    const char* component;
    // The position in this list is the way number that convertWay looks for in an address: for 3
    // ways, "_M" is way 1.
    const char* suffixes;
} wayTable[] = {
    {"Speaker Processor  1 Way", "_H"},
    {"Speaker Processor  2 Way", "_H/_L"},
    {"Speaker Processor  3 Way", "_H/_M/_L"},
    {"Speaker Processor  4 Way", "_H/_H-M/_L-M/_L"},
    {"Speaker Processor  5 Way", "_H/_H-M/_L-M/_L/_S-L"},
    {"Speaker Processor  6 Way", "_H/_H-M/_M/_L-M/_L/_S-L"},
};

// The one-way processor's parameter that the designer uses for the band
// filter of a multi-way source: a single way runs it off.
constexpr char bandFilterAddress[] = "2/0/0/4/0";

QString baseNameOf(const QString& path)
{
    // The separators are unified first, because QFileInfo does not take a backslash as one on
    // every platform. Just the last extension goes: "C:\lib\a.b.cel" gives "a.b".
    return QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
}

QString slashed(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString backslashed(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// The leading decimal digits of a text (none counts as 0); a number too
// large for a way index is no way index.
int leadingNumber(const QString& text)
{
    // Held in 64 bits so that one more digit cannot overflow before the check below. The -1
    // matches no way, as ways count from 0, while a text without leading digits gives 0 and so
    // matches the first way.
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > 0x7FFFFFFF)
            return -1;
    }
    return int(value);
}

// A whole parameter address moves into the program's numbering; anything
// else is no address the library reader takes and stays as it is.
QString programAddress(const QString& designerAddress)
{
    QString program = designerAddress;
    // On failure the untouched argument is returned, not whatever the call left in program.
    return designerToProgramAddress(designerAddress, program) ? program : designerAddress;
}

} // namespace

// The two boxes have no parent, so the unique_ptr members alone own them and they can be run
// repeatedly.
SpLibraryConvert::SpLibraryConvert(QWidget* parent, const char* name, bool modal)
    : CodeLayoutDialog(name, "SpLibraryConvert", modal, parent),
      m_overwriteBox(std::make_unique<OverwriteMessageBox>(nullptr, nullptr, false, kDialogFrameFlags)),
      m_resultBox(std::make_unique<ResultMessageDlg>(nullptr, nullptr, false, kDialogFrameFlags))
{
    // The run names its boxes after the program, whatever their forms say.
    m_overwriteBox->setWindowTitle(QString::fromLatin1(kAppCaption));
    m_resultBox->setWindowTitle(QString::fromLatin1(kAppCaption));
    // Never shown, it keeps the toolkit's size.
    finishLayout(size());
}

void SpLibraryConvert::languageChange()
{
    // The caption is the program's name constant.
    setWindowTitle(QString::fromLatin1(kAppCaption));
}

SpLibraryConvert::~SpLibraryConvert() = default;

QString SpLibraryConvert::suffixListOf(const QString& componentName)
{
    for (const auto& row : wayTable) {
        if (componentName == QLatin1String(row.component))
            return QString::fromLatin1(row.suffixes);
    }
    return {};
}

QString SpLibraryConvert::convertAddress(const QString& address)
{
    // Empty parts are dropped, so "3__1_2" also gives "3/1/2".
    return address.split(QLatin1Char('_'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// The source path is recorded before the file is opened, so it can name a source that turned out
// to be unsupported.
void SpLibraryConvert::lastPaths(QString& lastSourcePath, QString& folder) const
{
    lastSourcePath = m_currentSourcePath;
    folder = m_startFolder;
}

// All sources are parsed before anything is asked or written, so the user learns of the
// unsupported ones before choosing a folder. Without a single usable source the run ends at the
// warning; with some, it goes on with those.
void SpLibraryConvert::convertFiles(const QStringList& sourcePaths, const QString& startFolder)
{
    m_startFolder = startFolder;
    for (const QString& path : sourcePaths) {
        if (!parseSourceFile(path))
            m_unsupported << baseNameOf(path);
    }
    if (m_sources.empty()) {
        showWarning(tr("Unsupported file format. Please choose a Speaker Processor Library file for ZAL Designer."));
        return;
    }
    if (!m_unsupported.isEmpty()) {
        QString text = QStringLiteral("%1 %2").arg(
            tr("Unsupported files found. Only Speaker Processor Library for ZAL Designer is supported."),
            QStringLiteral("\n"));
        for (const QString& name : std::as_const(m_unsupported))
            text += QLatin1Char('\n') + name;
        showWarning(text);
    }
    // Cancelling the folder choice ends the run with nothing written and the caller's start folder
    // still in m_startFolder.
    if (!chooseOutputFolder())
        return;

    // Counts sources, not output files: a six-way library advances it by one step. The parent is
    // the caller's widget because this dialog itself is never shown.
    auto progress = std::make_unique<MyProgressDialog>(tr("Now Processing ..."), QString(), int(m_sources.size()),
                                                       parentWidget(), QString(), true, kDialogFrameFlags);
    progress->setWindowTitle(QString::fromLatin1(kAppCaption));
    progress->enableCloseButton(false);
    // The dialog must not close or reset itself at the last step, as it stays up behind the result
    // box and is hidden afterwards.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    progress->setValue(0);
    progress->show();
    for (const Source& source : m_sources) {
        convertSource(source);
        // An aborted run shows no result box, but files written before the abort stay on disk and
        // in m_written.
        if (m_abort) {
            progress->hide();
            return;
        }
        progress->setValue(progress->value() + 1);
    }
    showResult();
    progress->hide();
}

// Returns false without touching m_sources when the file cannot be read, is not XML, has another
// root element or names no known speaker processor. The caller then lists it as unsupported.
bool SpLibraryConvert::parseSourceFile(const QString& path)
{
    m_currentSourcePath = path;
    const QString file = slashed(path);
    QString text;
    if (!readScrambledFileText(file, text)) {
        qCWarning(lcLibrary).noquote() << "not a readable library container:" << file;
        return false;
    }
    Source source;
    QString error;
    if (!setXmlContent(source.document, text, &error)) {
        qCWarning(lcLibrary).noquote() << "library file" << file << "is no XML document:" << error;
        return false;
    }
    const QDomElement root = source.document.documentElement();
    if (root.tagName() != QLatin1String(LibraryXml::ForeignRoot))
        return false;
    // The component may be a child of the root or, when there is none, the root itself.
    QDomElement component = root.firstChildElement(QLatin1String(LibraryXml::Component));
    if (component.isNull())
        component = root;
    const QString name = component.attribute(QStringLiteral("name"));
    // The name is a path such as "SpkProc/Speaker Processor  2 Way": part 0 is the family checked
    // here, part 1 the key into wayTable.
    if (name.isEmpty() || pathPart(name, 0) != QLatin1String("SpkProc"))
        return false;
    source.suffixes = suffixListOf(pathPart(name, 1));
    if (source.suffixes.isEmpty())
        return false;
    source.path = path;
    source.baseName = baseNameOf(path);
    source.component = component;
    m_sources.push_back(std::move(source));
    return true;
}

bool SpLibraryConvert::chooseOutputFolder()
{
    // The folder dialog works with "/", the members keep "\\", hence the conversion in both
    // directions. Both members change only after a real choice.
    const QString chosen = backslashed(askOutputFolder(slashed(m_startFolder)));
    if (chosen.isEmpty())
        return false;
    m_outputFolder = chosen;
    m_startFolder = chosen;
    return true;
}

QString SpLibraryConvert::askOutputFolder(const QString& start)
{
    return getExistingFolder(parentWidget(), tr("Please select a folder."), start);
}

void SpLibraryConvert::convertSource(const Source& source)
{
    // For "A" with "_H/_L" the loop makes "A_H.ce2" from way 0 and "A_L.ce2" from way 1.
    const QStringList suffixes = source.suffixes.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const bool oneWay = source.suffixes == QLatin1String("_H");
    for (int way = 0; way < suffixes.size(); ++way) {
        const QString outputName = source.baseName + (oneWay ? QString() : suffixes.at(way)) + QStringLiteral(".ce2");
        const QString outputPath = slashed(m_outputFolder) + QLatin1Char('/') + outputName;
        if (QFileInfo::exists(outputPath)) {
            const Overwrite answer = askOverwrite(outputName);
            // Marks the whole run as ended; convertFiles looks at the flag when this method
            // returns.
            if (answer == Overwrite::Cancel)
                m_abort = true;
            if (answer != Overwrite::Yes)
                return;
        }
        if (convertWay(source, way, outputPath))
            m_written << outputName;
        else
            m_failed << outputName;
    }
}

// After "yes to all" the box is no longer run, for the rest of this source and for those that
// follow. An answer outside the three named ones counts as cancelling the run.
SpLibraryConvert::Overwrite SpLibraryConvert::askOverwrite(const QString& outputName)
{
    if (m_yesToAll)
        return Overwrite::Yes;
    m_overwriteBox->setDialogText(tr("File already exists. Overwrite?"),
                                  QStringLiteral("%1 %2 %3").arg(QStringLiteral("'"), outputName, QStringLiteral("'")));
    switch (runOverwriteBox()) {
    case OverwriteMessageBox::Yes:
        return Overwrite::Yes;
    case OverwriteMessageBox::YesAll:
        m_yesToAll = true;
        return Overwrite::Yes;
    case OverwriteMessageBox::No:
        return Overwrite::No;
    default:
        m_abort = true;
        return Overwrite::Cancel;
    }
}

int SpLibraryConvert::runOverwriteBox()
{
    // The box has no parent and lives as long as the converter, which its
    // caller holds across the run: the guarded loop runs it without owning
    // it, since the run asks it again for the next file.
    GuardedRunSteps::runModalLoop(m_overwriteBox.get(), {});
    return m_overwriteBox->answer();
}

// Builds a new one-way document from the parameters that belong to the given way, then scrambles
// and writes it. False means that either of these last two steps failed, and convertSource lists
// the file as failed.
bool SpLibraryConvert::convertWay(const Source& source, int way, const QString& outputPath)
{
    QDomDocument output;
    QDomElement root = output.createElement(QLatin1String(LibraryXml::Root));
    root.setAttribute(QLatin1String(LibraryXml::Version), QStringLiteral("1.0.0"));
    root.setAttribute(QLatin1String(LibraryXml::Mask), QStringLiteral("0/0/0"));
    output.appendChild(root);
    QDomElement component = output.createElement(QLatin1String(LibraryXml::Component));
    component.setAttribute(QStringLiteral("name"), QStringLiteral("SpkProc/Speaker Processor  1 Way"));
    root.appendChild(component);

    const bool multiWay = source.suffixes != QLatin1String("_H");
    for (QDomElement parameter = source.component.firstChildElement(QLatin1String(LibraryXml::Parameter));
         !parameter.isNull(); parameter = parameter.nextSiblingElement(QLatin1String(LibraryXml::Parameter))) {
        const QString address = convertAddress(parameter.attribute(QLatin1String(LibraryXml::Address)));
        // Parameters whose address starts with "0" go into every way's file. Others are kept when
        // their second part is this way: "3/1/2" belongs to way 1 and is skipped for way 0.
        if (pathPart(address, 0) != QLatin1String("0") && leadingNumber(pathPart(address, 1)) != way)
            continue;
        // A node belongs to its document, so a deep copy is imported. The source stays unchanged
        // for the ways still to come.
        QDomElement copy = output.importNode(parameter, true).toElement();
        // The output has a single way, so the way part becomes 0 before the address is renumbered:
        // "3/1/2" turns into "3/0/2" and then goes through programAddress.
        copy.setAttribute(QLatin1String(LibraryXml::Address),
                          programAddress(replacePathPart(1, address, QStringLiteral("0"))));
        component.appendChild(copy);
        if (address == QLatin1String(bandFilterAddress) && multiWay) {
            QDomElement value = copy.firstChildElement(QLatin1String(LibraryXml::Value));
            if (!value.isNull()) {
                // Removes the old content first, so the new text does not end up beside it.
                while (value.hasChildNodes())
                    value.removeChild(value.firstChild());
                value.appendChild(output.createTextNode(QStringLiteral("0")));
            }
        }
    }

    ScopedBuffer scrambler;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    if (!scrambler.scrambleText(output.toString(1), &bytes, &length))
        return false;
    // QByteArray copies the bytes, so the content handed over does not depend on the buffer.
    if (!replaceFileContent(outputPath, QByteArray(reinterpret_cast<const char*>(bytes), int(length)))) {
        qCWarning(lcLibrary).noquote() << "could not write the library file" << outputPath;
        return false;
    }
    return true;
}

void SpLibraryConvert::showResult()
{
    const QString written = m_written.join(QLatin1Char('\n'));
    const QString failed = m_failed.join(QLatin1Char('\n'));
    // No failures and nothing written, as when no overwrite was agreed to, shows no box at all.
    if (m_failed.isEmpty()) {
        if (m_written.isEmpty())
            return;
        m_resultBox->setResultText(tr("Conversion successful."), written);
    } else {
        // The list names the written files first; the message says how many
        // at its end could not be written.
        const QString message =
            m_written.isEmpty()
                ? tr("Conversion failed: no file could be written.")
                : tr("Conversion failed for some files: the last %1 listed could not be written.").arg(m_failed.size());
        // Failed names come last to fit the message: with "A_H.ce2" written and "A_L.ce2" failed,
        // the list has them in that order and the text speaks of the last 1.
        m_resultBox->setResultText(message, written.isEmpty() ? failed : written + QLatin1Char('\n') + failed);
    }
    runResultBox();
}

void SpLibraryConvert::runResultBox()
{
    // Held as the overwrite box is.
    GuardedRunSteps::runModalLoop(m_resultBox.get(), {});
}

void SpLibraryConvert::showWarning(const QString& text)
{
    warningBox(parentWidget(), text, MyButton::Ok);
}
