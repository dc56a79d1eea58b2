/*
 * Builds and takes apart the text of a project document and puts finished bytes on disk. For a
 * save, newDocument supplies the frame, TextWriter puts its text and the sections into a memory
 * stream, streamBytes lifts out the result, and writeFile stores it once the caller has scrambled
 * it. For an open, parse yields the DOM, checkFrame tests its order and sectionBytes cuts out one
 * component's part. TextWriter needs writeDocument first and finish last, since each call writes
 * at the stream position the one before left.
 */
#include "ProjectFile.h"

#include "SafeXml.h"
#include "ScopedBuffer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>

#include <unistd.h>

namespace ProjectFile {

namespace {

constexpr char rootName[] = "FileInfo";
constexpr char extension[] = "tnp";
constexpr char openTagPattern[] = "<%1>";
constexpr char closeTagPattern[] = "</%1>";

QByteArray tag(const char* pattern, const char* name)
{
    return QString::fromLatin1(pattern).arg(QLatin1String(name)).toUtf8();
}

} // namespace

QString filePath(const QString& folder)
{
    // The folder "/data/Hall" gives "/data/Hall/Hall.tnp"; the root folder has no name of its own
    // and falls back to "tnp".
    QString name = QDir(folder).dirName();
    if (name.isEmpty())
        name = QLatin1String(extension);
    return folder + QLatin1Char('/') + name + QLatin1Char('.') + QLatin1String(extension);
}

QString newestBaseName(const QString& folder)
{
    return newestProjectBaseName(folder);
}

Section sectionOf(const QString& tagName)
{
    // The keys are matched exactly, case included. "UserInfomation" is spelled as the writer in
    // ProjectStore spells it; changing it on one side would turn that section into Other, and the
    // open would then refuse the file for lacking it.
    static const QMap<QString, Section> sections = {
        {QStringLiteral("FileHeader"), Section::Header},
        {QStringLiteral("FileSecurity"), Section::Security},
        {QStringLiteral("UserInfomation"), Section::UserInfo},
        {QStringLiteral("Clock"), Section::Clock},
        {QStringLiteral("Main"), Section::Main},
        {QStringLiteral("Editor"), Section::Editor},
        {QStringLiteral("Translator"), Section::Translator},
        {QStringLiteral("Panel"), Section::Panel},
    };
    return sections.value(tagName, Section::Other);
}

QDomDocument newDocument(QDomElement& root)
{
    QDomDocument document;
    root = document.createElement(QLatin1String(rootName));
    document.appendChild(root);
    QDomElement header = document.createElement(QStringLiteral("FileHeader"));
    header.setAttribute(QStringLiteral("ID"), QLatin1String(fileId));
    header.setAttribute(QStringLiteral("Version"), QLatin1String(fileVersion));
    // The header is appended first because checkFrame refuses a file in which a known section
    // precedes it. The caller adds its sections through root, which refers to the same node as the
    // document's.
    root.appendChild(header);
    QDomElement security = document.createElement(QStringLiteral("FileSecurity"));
    security.setAttribute(QStringLiteral("ID"), QString());
    security.setAttribute(QStringLiteral("Password"), QString());
    root.appendChild(security);
    return document;
}

bool parse(QByteArray container, QDomDocument& document, QString& error)
{
    // The size is narrowed to a 32-bit DWORD below; without this test a container of 4294967301
    // bytes would be taken for one of 5.
    if (quint64(container.size()) > quint64(std::numeric_limits<DWORD>::max())) {
        error = QStringLiteral("the file is too large");
        return false;
    }
    ScopedBuffer plain;
    BYTE* bytes = nullptr;
    DWORD length = DWORD(container.size());
    if (!plain.unscramble(container.constData(), &length, &bytes, -1)) {
        error = QStringLiteral("the file is no project file container");
        return false;
    }
    container = QByteArray();
    QString message;
    int line = 0;
    // fromRawData copies nothing, so plain has to stay alive until the text is parsed.
    if (!setXmlContent(document, QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(length)),
                       &message, &line)) {
        error = QStringLiteral("the project text is damaged (line %1: %2)").arg(line).arg(message);
        return false;
    }
    // The document is already filled when this test fails, so only the return value tells the
    // caller whether to use it.
    if (document.documentElement().tagName() != QLatin1String(rootName)) {
        error = QStringLiteral("the file is no project file");
        return false;
    }
    return true;
}

bool checkFrame(const QDomElement& root, QString& version, QString& error)
{
    version = QString();
    bool header = false;
    // One pass in document order: FileHeader then Clock passes, Clock then FileHeader stops at
    // Clock. Unknown elements may stand anywhere, and a root with no known section passes without
    // a header.
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        switch (sectionOf(element.tagName())) {
        case Section::Header:
            if (element.attribute(QStringLiteral("ID")) != QLatin1String(fileId)) {
                error = QStringLiteral("the file is a project file of another program");
                return false;
            }
            version = element.hasAttribute(QStringLiteral("Version")) ? element.attribute(QStringLiteral("Version"))
                                                                      : QString();
            header = true;
            break;
        case Section::Other:
            break;
        default:
            if (!header) {
                error = QStringLiteral("the section %1 comes before the file header").arg(element.tagName());
                return false;
            }
            break;
        }
    }
    return true;
}

// ---- writing the text -------------------------------------------------------------------------

HRESULT TextWriter::writeBytes(const QByteArray& bytes)
{
    ULONG written = 0;
    const HRESULT hr = m_stream->Write(bytes.constData(), ULONG(bytes.size()), &written);
    // A write that reports success but stores fewer bytes counts as a failure too.
    return FAILED(hr) || written != ULONG(bytes.size()) ? E_FAIL : S_OK;
}

HRESULT TextWriter::writeTag(const char* name, bool closing)
{
    return writeBytes(tag(closing ? closeTagPattern : openTagPattern, name));
}

HRESULT TextWriter::writeDocument(const QDomDocument& document)
{
    const QByteArray text = document.toString(1).toUtf8();
    const QByteArray closing = tag(closeTagPattern, rootName) + '\n';
    // The sections go before the closing root tag, which the writer ends the
    // text with, followed by one line break.
    if (!text.endsWith(closing) || FAILED(writeBytes(text)))
        return E_FAIL;
    // The closing tag and its line break are 12 bytes, so the next write starts 12 bytes before
    // the end and overwrites them. Even the shortest section, an empty Panel with 15 bytes of
    // tags, covers them whole; with no section, finish rewrites the 11 bytes of the tag and the
    // old line break stays.
    LARGE_INTEGER back{};
    back.QuadPart = -LONGLONG(closing.size());
    return FAILED(m_stream->Seek(back, STREAM_SEEK_CUR, nullptr)) ? E_FAIL : S_OK;
}

HRESULT TextWriter::finish()
{
    return writeTag(rootName, true);
}

bool streamBytes(IStream* stream, QByteArray& bytes)
{
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromStream(stream, &memory)))
        return false;
    // The length comes from the stream, as the memory block behind it may be larger than what was
    // written.
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > ULONGLONG(INT_MAX))
        return false;
    const auto* data = static_cast<const char*>(GlobalLock(memory));
    if (!data && stat.cbSize.QuadPart != 0)
        return false;
    // This constructor copies, so the bytes stay valid after the unlock and the stream's release.
    bytes = QByteArray(data, qsizetype(stat.cbSize.QuadPart));
    GlobalUnlock(memory);
    return true;
}

QList<QDomElement> deviceElements(const QDomElement& root)
{
    QList<QDomElement> devices;
    for (QDomElement main = root.firstChildElement(QStringLiteral("Main")); !main.isNull();
         main = main.nextSiblingElement(QStringLiteral("Main"))) {
        for (QDomElement map = main.firstChildElement(QStringLiteral("DeviceMap")); !map.isNull();
             map = map.nextSiblingElement(QStringLiteral("DeviceMap"))) {
            for (QDomElement device = map.firstChildElement(QStringLiteral("Device")); !device.isNull();
                 device = device.nextSiblingElement(QStringLiteral("Device")))
                devices << device;
        }
    }
    return devices;
}

QByteArray sectionBytes(const QDomElement& section)
{
    QDomDocument copy;
    // Each node is imported as a deep copy. Appending the original would move it out of the
    // section and break the walk to its next sibling.
    for (QDomNode node = section.firstChild(); !node.isNull(); node = node.nextSibling())
        copy.appendChild(copy.importNode(node, true));
    QByteArray bytes = copy.toString(1).toUtf8();
    bytes.append('\0');
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString& error)
{
    const QString temporary = path + QLatin1String(temporarySuffix);
    // Whatever stands at the temporary name (a killed save's file, a link)
    // goes first; the new file is created there, never opened through a link.
    QFile::remove(temporary);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = file.errorString();
        return false;
    }
    // flush hands QFile's buffer to the system first, since fsync reaches only what the system
    // already holds.
    bool written = file.write(bytes) == bytes.size() && file.flush();
    if (written && ::fsync(file.handle()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        written = false;
    } else if (!written) {
        error = file.errorString();
    }
    file.close();
    // The temporary name is the path plus a suffix, so both lie in one folder and rename replaces
    // the old file in a single step. Making the new folder entry itself durable is left to the
    // caller, which syncs the folder afterwards.
    if (written && ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        written = false;
    }
    if (!written)
        QFile::remove(temporary);
    return written;
}

} // namespace ProjectFile
