#pragma once
// Scrambled XML files (the project file "<folder>/<folder>.tnp" and the other
// files written through ScopedBuffer): reading them back as text or as a DOM
// document. Failures come back as false; the caller shows its own message.

#include "WinTypes.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// The payload of a container, decoded as UTF-8.
bool unscrambleText(const void* container, DWORD length, QString& text);
// The whole file unscrambled and decoded as UTF-8. False when the file cannot
// be read, is larger than any file the suite writes, or is no container.
bool readScrambledFileText(const QString& path, QString& text);
// The file unscrambled and parsed into document, whose root element is handed
// out. The caller keeps document for as long as it uses root: a DOM node does
// not keep its document alive. True only when every step succeeds and the root
// is "FileInfo".
bool readScrambledXml(const QString& path, QDomDocument& document, QDomElement& root);
// The project file of a project folder: the folder, "/", the folder's last
// path element ("qvd" when that is empty) and ".tnp".
QString projectFilePath(const QString& folder);
