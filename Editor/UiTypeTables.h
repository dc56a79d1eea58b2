#pragma once
// The parameter type tables: for each ui type number, the parameter address
// and channel that a form widget's parameter type identifier stands for. Read
// once from the "uitype<N>" description files of a folder; a later file
// (names in case-insensitive order) with the same number replaces the whole
// table of an earlier one.

#include <QMap>
#include <QString>

class UiTypeTables {
public:
    // Reads every file of the folder whose lower-cased name holds "uitype"
    // exactly once; the rest of that name, read as a decimal number, is its ui
    // type number (0 when it is no number, e.g. with an extension left).
    void scanUiTypeFiles(const QString& folder);
    // An unreadable or malformed file makes no table and leaves the one there.
    void loadUiTypeFile(const QString& path, int uiType);
    // False when the number or the identifier has no entry.
    bool lookupPrmType(int uiType, const QString& prmType, QString& address, QString& channel) const;

private:
    // Identifier -> address + "/" + channel.
    QMap<int, QMap<QString, QString>> m_tables;
};
