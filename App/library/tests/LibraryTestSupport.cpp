/*
 * Turns test text into scrambled container files and back, reduces XML to comparable lines, and
 * plays the user and the editor server for a converter under test. Sources go through
 * scrambledBytes and writeLibrarySource to disk, and the converter's output returns through
 * readLibraryOutput, usually on its way to canonicalXml. ScriptedConvert and EntryEditor answer
 * from values the test sets beforehand, and both log what they were asked, so a test can check the
 * order of steps afterwards.
 */
#include "LibraryTestSupport.h"

#include "OverwriteMessageBox.h"
#include "ResultMessageDlg.h"
#include "ComRuntime.h"
#include "DocPath.h"
#include "ScopedBuffer.h"
#include "SharedGuids.h"
#include "ScrambledFile.h"
#include "TestPaths.h"

#include <QDomDocument>
#include <QFile>

#include <algorithm>
#include <cstring>

QByteArray scrambledBytes(const QByteArray& text)
{
    ScopedBuffer holder;
    BYTE* out = nullptr;
    DWORD length = 0;
    if (!holder.scramble(text.constData(), DWORD(text.size()), &out, &length))
        return {};
    // The constructor copies the bytes, so the result stays valid after holder goes out of scope.
    return QByteArray(reinterpret_cast<const char*>(out), int(length));
}

bool writeLibrarySource(const QString& path, const QByteArray& text)
{
    QFile file(path);
    const QByteArray bytes = scrambledBytes(text);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray fixtureText(const QString& name)
{
    QFile file(QString::fromUtf8(TARNEL_LIBRARY_FIXTURES) + QLatin1Char('/') + name);
    // A fixture that cannot be opened gives an empty array and no failure of its own.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString readLibraryOutput(const QString& path)
{
    QString text;
    return readScrambledFileText(path, text) ? text : QString();
}

namespace {

// Adds the element's line, then those of its children one level deeper. An element a with y="2"
// and x="1", holding b with the text " t ", gives the lines 'a x="1" y="2"', ' b' and '  text:t'.
void canonicalElement(const QDomElement& element, int depth, QStringList& lines)
{
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attribute = map.item(i).toAttr();
        attributes << attribute.name() + QStringLiteral("=\"") + attribute.value() + QLatin1Char('"');
    }
    // The order of a QDomNamedNodeMap is not defined, so without sorting equal elements could give
    // different lines.
    std::sort(attributes.begin(), attributes.end());
    QString line = QString(depth, QLatin1Char(' ')) + element.tagName();
    if (!attributes.isEmpty())
        line += QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
    lines << line;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Comments and text of white space alone match neither branch and leave no line.
        if (child.isElement())
            canonicalElement(child.toElement(), depth + 1, lines);
        else if (child.isText() && !child.nodeValue().trimmed().isEmpty())
            lines << QString(depth + 1, QLatin1Char(' ')) + QStringLiteral("text:") + child.nodeValue().trimmed();
    }
}

} // namespace

QString canonicalXml(const QString& text)
{
    QDomDocument document;
    // The marker cannot equal the line of an element, because no XML name starts with a
    // parenthesis.
    if (!document.setContent(text))
        return QStringLiteral("(not XML)");
    QStringList lines;
    canonicalElement(document.documentElement(), 0, lines);
    return lines.join(QLatin1Char('\n'));
}

QString ScriptedConvert::askOutputFolder(const QString& start)
{
    shown << QStringLiteral("folder:") + start;
    return folderAnswer;
}

int ScriptedConvert::runOverwriteBox()
{
    shown << QStringLiteral("overwrite:") + overwriteBox()->fileNameText->text();
    // Each call uses up one answer, so the list has to follow the order in which the boxes open.
    return overwriteAnswers.isEmpty() ? int(OverwriteMessageBox::Cancel) : overwriteAnswers.takeFirst();
}

void ScriptedConvert::runResultBox()
{
    shown << QStringLiteral("result:") + resultBox()->messageLabel->text() + QLatin1Char('|')
                 + resultBox()->resultTextBox->toPlainText();
}

void ScriptedConvert::showWarning(const QString& text)
{
    shown << QStringLiteral("warning:") + text;
}

HRESULT EntryEditor::QueryInterface(REFIID riid, void** ppv)
{
    if (riid != IID_IUnknown && riid != kxIidOf<IKXEditor>())
        return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IKXEditor*>(this);
    return S_OK;
}

HRESULT EntryEditor::Execute(const GUID* command, tagKXSTR* path, LONG size, void* data)
{
    // A call refused here is not recorded, so requests holds only well-formed ones.
    if (!command || *command != DocGuid::LoadLibraryPreset || size != LONG(kxCptPresetRecordSize) || !data)
        return E_INVALIDARG;
    auto* preset = static_cast<tagKXCPT_PRESET*>(data);
    const QString text = DocPath::text(path);
    // Recorded before the lookup, so a request for an unknown entry shows up as well.
    requests << QString::number(preset->number) + '|' + text;
    // Drops the first four "/" fields and keeps the rest: "a/b/c/d/x\y.ce2" becomes "x/y.ce2". The
    // keys of entries must be written in that form.
    const QString file = text.section('/', 4).replace('\\', '/');
    if (!entries.contains(file))
        return E_FAIL;
    const QByteArray& block = entries[file];
    // An empty block still succeeds but leaves the caller's data and size as they were.
    if (!block.isEmpty()) {
        // The record gets its own copy from the COM allocator, to be freed with CoTaskMemFree, and
        // the block in entries is left untouched.
        preset->preset.data = static_cast<BYTE*>(CoTaskMemAlloc(SIZE_T(block.size())));
        std::memcpy(preset->preset.data, block.constData(), size_t(block.size()));
        preset->preset.size = DWORD(block.size());
    }
    return S_OK;
}
