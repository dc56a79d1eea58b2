#pragma once
// What the converter's tests share: library files in the scrambled container
// written and read back, XML compared without its layout, and a converter
// whose modal steps follow a script instead of a user.

#include "KXInterfaces.h"
#include "SpLibraryConvert.h"

#include <QByteArray>
#include <QMap>
#include <QList>
#include <QString>
#include <QStringList>

// The container of the text, as the suite's own files hold it.
QByteArray scrambledBytes(const QByteArray& text);
// Writes the container of text at path; false when the file cannot be written.
bool writeLibrarySource(const QString& path, const QByteArray& text);
// A fixture file of this folder's fixtures, whole.
QByteArray fixtureText(const QString& name);
// The unscrambled text of a file the converter wrote; empty when it is none.
QString readLibraryOutput(const QString& path);
// Elements with their attributes sorted and their trimmed texts, one line
// each: two documents compare equal when only their layout differs.
QString canonicalXml(const QString& text);

class ScriptedConvert : public SpLibraryConvert {
public:
    // The folder the folder dialog gives ("/" separated, empty: cancelled).
    QString folderAnswer;
    // The overwrite box's answers in turn; Cancel when they run out.
    QList<int> overwriteAnswers;

    // What the run showed: "folder:<start>", "overwrite:<file name text>",
    // "result:<message>|<text>", "warning:<text>".
    QStringList shown;

protected:
    QString askOutputFolder(const QString& start) override;
    int runOverwriteBox() override;
    void runResultBox() override;
    void showWarning(const QString& text) override;
};

// The editor server as the image asks it for entries: the data block of each
// entry file, every request recorded as "<code>|<path>".
class EntryEditor final : public IKXEditor {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return refs.increment(); }
    ULONG Release() override { return refs.decrement(); }
    HRESULT Execute(const GUID* command, tagKXSTR* path, LONG size, void* data) override;
    HRESULT Reserved(const GUID*, tagKXSTR*, LONG, void*) override { return E_NOTIMPL; }

    QMap<QString, QByteArray> entries;
    QStringList requests;
    KXRefCount refs;
};
