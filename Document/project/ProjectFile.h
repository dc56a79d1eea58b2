#pragma once
// The project file "<folder>/<name>.tnp": the scrambled UTF-8 text of a
// "FileInfo" document, with no header, length or checksum of its own. These
// are the parts of writing and reading it that need no document: names, the
// choice among several files, the container and its frame, the section
// streams of the components and the write that never leaves a half-written
// file behind.
//
// Stateless; any thread.

#include "ComStreams.h"
#include "ProjectLogin.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

namespace ProjectFile {

inline constexpr const char* fileId = kxProjectFileId;
inline constexpr char fileVersion[] = "1.1.0";
inline constexpr char setupFolderName[] = "Tarnel Setup";

// F/N.tnp, N the folder's own name or "tnp" when that is empty.
QString filePath(const QString& folder);
// The base name of the newest "*.tnp" in the folder (hidden files too; the
// extension compared case-sensitively); of two with the same modification
// second, the later in size order, then descending name order. Null when there
// is none; empty for a file named only ".tnp".
QString newestBaseName(const QString& folder);

// The frame element names the reader knows, in the order the writer writes them.
enum class Section { Header, Security, UserInfo, Clock, Main, Editor, Translator, Panel, Other };
Section sectionOf(const QString& tagName);

// An empty "FileInfo" document with "FileHeader" and "FileSecurity".
QDomDocument newDocument(QDomElement& root);

// Unscrambles, decodes and parses a project file's bytes; true when the root
// is "FileInfo". `error` says what failed. The container is let go once it
// is unscrambled: moved in, its bytes are not alive beside the DOM.
bool parse(QByteArray container, QDomDocument& document, QString& error);
// The checks the reader makes before any section is read: a "FileHeader"
// with the exact ID, no known section before it. `version` gets the header's
// "Version" (null without a header).
bool checkFrame(const QDomElement& root, QString& version, QString& error);

// The document text with the component sections spliced in before the
// closing root tag: what `writeSection` adds for each, between "<name>" and
// "</name>". The document text must end in the closing root tag and one line
// break, as the DOM writer makes it.
class TextWriter {
public:
    // `stream`: an empty memory stream, not owned.
    explicit TextWriter(IStream* stream) : m_stream(stream) {}
    HRESULT writeDocument(const QDomDocument& document);
    // Opening tag, whatever `save` writes at the stream's position, closing tag.
    template <class Save>
    HRESULT writeSection(const char* name, Save save)
    {
        HRESULT hr = writeTag(name, false);
        if (SUCCEEDED(hr))
            hr = save(m_stream);
        if (SUCCEEDED(hr))
            hr = writeTag(name, true);
        return hr;
    }
    // The closing root tag after the sections; the stream's whole content is
    // then the document text.
    HRESULT finish();

private:
    HRESULT writeTag(const char* name, bool closing);
    HRESULT writeBytes(const QByteArray& bytes);

    IStream* m_stream;
};
// The stream's whole content.
bool streamBytes(IStream* stream, QByteArray& bytes);

// Every "Device" of every "DeviceMap" of every "Main" below the file's root,
// in document order.
QList<QDomElement> deviceElements(const QDomElement& root);

// A component's section as it receives it: the element's children, written
// again by the DOM writer, in UTF-8 and followed by one zero byte.
QByteArray sectionBytes(const QDomElement& section);

// Writes the file through the temporary file path + temporarySuffix, renamed
// over the old one only once every byte is on disk: a failed or interrupted
// write leaves the previous file as it was. The temporary name is fixed so
// that one a killed save left is known (ProjectFolder removes it).
inline constexpr char temporarySuffix[] = ".saving";
bool writeFile(const QString& path, const QByteArray& bytes, QString& error);

} // namespace ProjectFile
