/*
 * Builds the document a GPI dialog test runs on, then drives the dialog and reads it back. SetUp
 * writes one description file per test model, registers the oscillators' component database, makes
 * area 1 current and keeps the working setup folder's path. The add helpers then put devices,
 * amplifiers and scenes into the document, and the file helpers read and write device files below
 * that folder. The remaining helpers choose functions in the dialog's tables and turn its widgets
 * into lists a test can compare. SetUp has to succeed first, because the folder helpers build on
 * setupFolder.
 */
#include "GpiTestSupport.h"

#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "TestDatabases.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFrame>
#include <QTableWidget>
#include <QTreeWidgetItemIterator>

#include "PopupSlider.h"

namespace {

// Returns void because ASSERT_TRUE needs that. A failed open ends this function alone and the
// caller runs on with the failure recorded. The file is flushed and closed when the local QFile
// goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The elements land beside the memories, directly under the root, so a model without extras passes
// an empty array. The model name is not escaped for XML and must hold no quote, "<" or "&".
QByteArray description(const QString& model, const QByteArray& elements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n <Dev model=\"" + model.toUtf8()
           + "\" version=\"V1.0\" type=\"Slave\" ch=\"2\" series=\"GRx\"/>\n"
             " <Mems>\n  <Mem id=\"17\" storage=\"dev\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Setup\" "
             "safe=\"0\"/>\n </Mems>\n"
           + elements + "</DeviceDescription>\n";
}

// Here the components go inside the one memory, while the scene count stands before the memories
// as its own element.
QByteArray oscillators(const QString& model, int scenes, const QByteArray& components)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n <Dev model=\"" + model.toUtf8()
           + "\" version=\"V1.0\" type=\"Slave\" ch=\"2\" ui_type=\"1\" series=\"GRx\"/>\n <Scns num=\""
           + QByteArray::number(scenes)
           + "\"/>\n <Mems>\n  <Mem id=\"1\" storage=\"dev\" role=\"0\" alert=\"0\" linkmax=\"16\" "
             "label=\"Generator\" safe=\"0\">\n"
           + components + "  </Mem>\n </Mems>\n</DeviceDescription>\n";
}

// The uid is the component's number within the memory. The "_Spare" element name in SetUp refers
// to "Osc B" through it, as the leading 2 of "2/1/1/0".
QByteArray oscillator(const char* label, int uid)
{
    return QByteArray("   <Cpt type=\"built_in\" db=\"Oscillator\" cpt=\"Oscillator  Mono\" label=\"") + label
           + "\" library=\"0\" link=\"0\" uid=\"" + QByteArray::number(uid) + "\"/>\n";
}

} // namespace

void GpiFixture::SetUp()
{
    AppDocFixture::SetUp();
    // A fatal assertion in the base leaves only the base's SetUp, so it has to be asked for here.
    // Otherwise the lines below would use a half-built document.
    if (HasFatalFailure())
        return;
    const QString devices = appDir + QStringLiteral("/Devices/");
    writeFile(devices + GpiModels::gpi, description(GpiModels::gpi, " <GPI inputs=\"4\" outputs=\"2\"/>\n"));
    writeFile(devices + GpiModels::plain, description(GpiModels::plain, ""));
    writeFile(devices + GpiModels::amp, description(GpiModels::amp, " <Scns num=\"3\" startup=\"0\"/>\n"));
    writeFile(devices + GpiModels::osc, oscillators(GpiModels::osc, 5,
                                                    oscillator("Osc A", 1) + oscillator("Osc B", 2)
                                                        + "   <ElmName elm=\"2/1/1/0\" name=\"_Spare\"/>\n"));
    writeFile(devices + GpiModels::gen, oscillators(GpiModels::gen, 2, oscillator("Gen", 5)));
    // The oscillators' parameters come from their component database.
    ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
    // The same area that addGpiDevice puts its devices in, so that they belong to the current
    // area.
    overlay->currentArea = areaGuid(1);
    KXStrInfo folder;
    ASSERT_EQ(services->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), folder.record()), S_OK);
    setupFolder = wideToString(folder.record()->str);
    ASSERT_FALSE(setupFolder.isEmpty());
}

void GpiFixture::addGpiDevice(int n, WORD number, const QString& label, DWORD state, const QString& model)
{
    // addDevice takes the label before the model and the number last, unlike addAmp below, which
    // takes model, number, label. The two strings can be swapped without the compiler noticing.
    addDevice(deviceId(n), areaGuid(1), label, model, number);
    setStatus(deviceId(n), state);
}

void GpiFixture::addGpiAmp(int device, int amp, WORD number, const QString& label, const QString& model)
{
    addAmp(deviceId(device), ampId(amp), model, number, label);
}

// The new GUID is used twice, in the record and as the last section of the path: for the amplifier
// path "D/A" the scene goes to "D/A/<id>".
QString GpiFixture::addScene(const QString& ampPath, DWORD number, const QString& label)
{
    KXScnInfo scene;
    const QString id = newGuidText();
    stringToGuid(id, scene.record()->id);
    scene.record()->no = number;
    scene.setName(label);
    KXStrInfo where(ampPath + QLatin1Char('/') + id);
    // EXPECT and not ASSERT, since a function that returns a value cannot use the latter. The id
    // is returned even when the insert failed.
    EXPECT_TRUE(insertDocRecord(list.get(), &DocGuid::Scene, where.record(), scene.record(), nullptr));
    return id;
}

void GpiFixture::logOnWithRights(DWORD rights)
{
    addOperator(rights, true);
}

std::unique_ptr<QuietGpiDlg> GpiFixture::openDialog()
{
    auto dialog = std::make_unique<QuietGpiDlg>(nullptr, nullptr, false, Qt::WindowFlags());
    // A failed initialize is recorded, but the test still receives the dialog.
    EXPECT_TRUE(dialog->initialize(&*document));
    return dialog;
}

QString GpiFixture::deviceFolder(int n) const
{
    // The document numbers the device's part of the folder.
    const QString folder = setupFolder + toNumberPath(list.get(), QStringLiteral("Devs/") + deviceId(n));
    // Makes missing parents too and accepts an existing folder. Through this call even fileBytes,
    // which only reads, leaves the folder on disk.
    QDir().mkpath(folder);
    return folder;
}

QByteArray GpiFixture::fileBytes(int n, const char* name) const
{
    QFile file(deviceFolder(n) + QLatin1Char('/') + QLatin1String(name));
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void GpiFixture::writeBytes(int n, const char* name, const QByteArray& bytes)
{
    writeFile(deviceFolder(n) + QLatin1Char('/') + QLatin1String(name), bytes);
}

// A cell without an item adds a null text, so entry n of the result is row n of the table.
QStringList GpiFixture::columnTexts(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

QStringList GpiFixture::columnPictures(const QTableWidget* table, int column)
{
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row)
        names << (table->item(row, column) ? table->item(row, column)->data(Qt::UserRole).toString() : QString());
    return names;
}

void GpiFixture::chooseInFunction(GpiDlg& dialog, int row, int index)
{
    // The slot is told the combo index but not the row, so the row has to be made current first.
    dialog.tableGpiIn->setCurrentCell(row, GpiDlg::ColFunction);
    dialog.slotCmbInFuncSelChange(index);
}

void GpiFixture::chooseOutFunction(GpiDlg& dialog, int row, int index)
{
    dialog.tableGpiOut->setCurrentCell(row, GpiDlg::ColFunction);
    dialog.slotCmbOutFuncSelChange(index);
}

QStringList GpiFixture::openEditors(const GpiDlg& dialog)
{
    QStringList open;
    // isHidden reports whether the widget itself was hidden, so the check also works for a dialog
    // that was never shown, where isVisible would be false throughout. The names come in the order
    // of this list, not in the order of opening.
    for (const QWidget* editor : std::initializer_list<const QWidget*>{
             dialog.cmbInFunc, dialog.cmbInDev, dialog.cmbInPrm, dialog.cmbInTerminal, dialog.cmbOutFunc,
             dialog.cmbOutDev, dialog.cmbOutPrm, dialog.cmbOutTerminal, dialog.cmbOutPolarity, dialog.popupInPrm,
             dialog.popupOutPrm, dialog.popupSlider})
        if (!editor->isHidden())
            open << editor->objectName();
    return open;
}

QTreeWidgetItem* GpiFixture::listEntry(const QTreeWidget* list, const QString& path)
{
    // The iterator takes a non-const tree, hence the cast; nothing is changed. It visits parents
    // before their children and the first match wins.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it; ++it)
        if ((*it)->text(1) == path)
            return *it;
    return nullptr;
}

QStringList comboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}
