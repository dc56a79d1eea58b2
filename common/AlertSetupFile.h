#pragma once
// The alert setup of an amplifier as the device takes it, "ALRT_SETUP.DAT":
// a 40-byte chunk header "_ALRT_SETUP_" (version 1, format 100, the rule
// count, record size 48) and the 48-byte big-endian rule records. The main
// program builds and saves it from the alert setup dialog's rules, the alert
// setup sequence sends the saved file as it is, and the dialog loads it back.
// The same module reads the model's alert data set lists, whose records are
// the rows the dialog offers.

#include "AlertDataSetFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

// A chunk header with its numbers in host order.
struct AlertFileHeader {
    char tag[24];
    quint32 version;
    quint32 format;
    quint32 count;
    quint32 size;
};
static_assert(sizeof(AlertFileHeader) == 40, "an alert file header is 40 bytes");

// One alert rule, 48 bytes. build takes it in file form (multi-byte fields
// big-endian, an enabled rule's flag as the bytes 1, 0); load hands it out in
// host order with the flag as a number, non-zero for on.
struct T_ALRT_FL_RULE_ITEM {
    quint32 alertId;
    quint16 enabled;
    // 1 "Fault" to 4 "Information"; 0 is no type.
    quint16 alertType;
    // The alert list's kind of the item the rule was made from.
    quint16 kind;
    // The channel (kinds 1 and 2) or the level or step from 1 (kinds 5 and
    // 6); meaningless for every other kind.
    quint16 subIndex;
    quint8 reserved12[14];
    // 0 off, 1 on.
    quint16 faultOutput;
    // One byte per GPI output 1 to 16: 1 assigned, 2 not.
    quint8 gpiFlags[16];
    quint8 reserved44[4];
};
static_assert(sizeof(T_ALRT_FL_RULE_ITEM) == 48, "an alert rule record is 48 bytes");

using AlertRuleRecords = QList<std::shared_ptr<T_ALRT_FL_RULE_ITEM>>;

class AlertSetupFile {
public:
    AlertSetupFile();

    // The image of the file from the rules in list order; false, and no
    // image, when memory runs out.
    bool build(const AlertRuleRecords& rules);
    // Writes the image as folder/fileName, creating the folder and its
    // parents; false without an image (an existing file is left as it is) or
    // when the file cannot be written whole.
    bool save(const QString& folder) const;
    // The whole of folder/fileName as stored; false, out untouched, when it
    // cannot be read.
    bool readImage(const QString& folder, QByteArray& out) const;
    // Appends the rules of folder/fileName in file order, in host order, and
    // keeps the file's header. Rules of an alert type above 4 are left out. False,
    // with the list untouched, when the file cannot be read, is shorter than
    // a header or holds fewer rules than its header counts.
    bool load(const QString& folder, AlertRuleRecords& rules);
    // Appends the records of an alert data set list file in file order, with
    // each text ended within its field; false, the list untouched, for a file
    // that cannot be read or is not of that form.
    bool loadDataSets(const QString& path, AlertDataSetRecords& records) const;

    [[nodiscard]] const AlertFileHeader& header() const { return m_header; }
    [[nodiscard]] const QByteArray& image() const { return m_image; }
    [[nodiscard]] const QString& fileName() const { return m_fileName; }

private:
    [[nodiscard]] QString filePath(const QString& folder) const;

    AlertFileHeader m_header{};
    // Null until built; a built image is never empty.
    QByteArray m_image;
    QString m_fileName;
};
