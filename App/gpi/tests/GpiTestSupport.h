#pragma once
// The GPI setup dialog against the whole document in this process: device
// models with and without GPI ports, amplifiers with scenes, users with
// roles, and the devices' GPI files in the document's setup folder.

#include "AppDocTestSupport.h"
#include "GpiDlg.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace GpiModels {
// Four inputs, two outputs.
inline const QString gpi = QStringLiteral("GpiFour");
// No "GPI" element.
inline const QString plain = QStringLiteral("GpiNone");
// An amplifier model that declares three scenes.
inline const QString amp = QStringLiteral("GpiAmp");
} // namespace GpiModels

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
    // A column's texts, or with pictures the picture names.
    static QStringList columnTexts(const QTableWidget* table, int column);
    static QStringList columnPictures(const QTableWidget* table, int column);

    QString setupFolder;
};
