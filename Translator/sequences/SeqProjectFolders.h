#pragma once
// Where sequences read and write the project's files: the document's data
// folder and the numbered form of a path below it.

#include <QByteArray>
#include <QString>

// The project's data folder as the document's client services name it;
// empty when there is none or it cannot be read.
[[nodiscard]] QString projectDataFolder();
// `path` with each part the document knows replaced by its number (the
// document names its folders so), read in one transaction when it can be
// opened; separators as given.
[[nodiscard]] QString numberedProjectPath(const QString& path);
// The whole of a local file as it is stored; false when it cannot be opened.
[[nodiscard]] bool readLocalBytes(const QString& path, QByteArray& out);
