#pragma once
// The GPI setup dialog against the whole document in this process: device
// models with and without GPI ports, amplifiers with scenes, users with
// roles, and the devices' GPI files in the document's setup folder.

#include "AppDocTestSupport.h"
#include "GpiDlg.h"

#include <QByteArray>
#include <QTreeWidget>
#include <QStringList>

#include <memory>
#include <ostream>

// Failure messages show a QString as its text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace GpiModels {
// Four inputs, two outputs.
inline const QString gpi = QStringLiteral("GpiFour");
// No "GPI" element.
inline const QString plain = QStringLiteral("GpiNone");
// An amplifier model that declares three scenes.
inline const QString amp = QStringLiteral("GpiAmp");
// An amplifier model with five scenes whose first memory holds two
// oscillators, "Osc A" and "Osc B" (components 1 and 2; one element of two
// instances, four shown parameters and two whose names start with "_"); the
// second instance of "Osc B" is labelled "_Spare" and so hidden.
inline const QString osc = QStringLiteral("GpiOsc");
// One oscillator "Gen" as component 5: none of GpiOsc's parameter addresses.
inline const QString gen = QStringLiteral("GpiGen");
} // namespace GpiModels

// The picture of trigger type 2 and output type 0.
inline const QString tlh = QStringLiteral("image/TerminalTL_H.png");

class QComboBox;
// A combo's entries.
QStringList comboTexts(const QComboBox* combo);

// A dialog that keeps its write-failure reports instead of showing a box.
class QuietGpiDlg : public GpiDlg {
public:
    using GpiDlg::GpiDlg;
    QList<QStringList> reported;

protected:
    void reportWriteFailure(const QStringList& devices) override { reported << devices; }
};

class GpiFixture : public AppDocFixture {
protected:
    void SetUp() override;

    // A device of the model in area 1 with its state.
    void addGpiDevice(int n, WORD number, const QString& label, DWORD state = 1, const QString& model = GpiModels::gpi);
    // An amplifier of the device with its number and label.
    void addGpiAmp(int device, int amp, WORD number, const QString& label, const QString& model = GpiModels::osc);
    // A scene of the amplifier path; its GUID text.
    QString addScene(const QString& ampPath, DWORD number, const QString& label);
    // A user other than the administrator, logged on with the rights.
    void logOnWithRights(DWORD rights);
    // A dialog initialised on the document; the test owns it.
    std::unique_ptr<QuietGpiDlg> openDialog();

    // The device's folder of GPI files, made when missing.
    [[nodiscard]] QString deviceFolder(int n) const;
    [[nodiscard]] QByteArray fileBytes(int n, const char* name) const;
    void writeBytes(int n, const char* name, const QByteArray& bytes);
    // A row's function chosen in its combo, as the user picks the entry.
    static void chooseInFunction(GpiDlg& dialog, int row, int index);
    static void chooseOutFunction(GpiDlg& dialog, int row, int index);
    // The cell editors that a press left open, by object name.
    static QStringList openEditors(const GpiDlg& dialog);
    // The parameter list's entry whose path (column 1) is the text.
    static QTreeWidgetItem* listEntry(const QTreeWidget* list, const QString& path);
    // A column's texts, or with pictures the picture names.
    static QStringList columnTexts(const QTableWidget* table, int column);
    static QStringList columnPictures(const QTableWidget* table, int column);

    QString setupFolder;
};
