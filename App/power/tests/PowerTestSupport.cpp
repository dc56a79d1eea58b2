/*
 * Builds the surroundings in which the power sequence dialog is tested and plays the parts of the
 * user, the devices and the Translator. The fixture first writes device models and their UI
 * descriptions into the application folder; tests then add entries, whose states go into the
 * document and whose switch values go into the overlay, and open the dialog over both. For
 * transfers the document is rebuilt over a translator that records requests, and a test takes a
 * recorded request and hands its answer, confirmation or result back as a notification. Timers are
 * fired by hand and modal boxes are answered by a script, so nothing depends on real time.
 */
#include "PowerTestSupport.h"

#include "DocPath.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "PowerSequenceSetupDlg.h"
#include "PrmValue.h"
#include "PowerTestPaths.h"
#include "SharedGuids.h"
#include "SpinBoxDlg.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QTreeWidgetItemIterator>

#include <cstring>

namespace {

// The ui_type number ties a model to its UI description: 41 leads to the file "UIType41". Memory
// 17 is the only one declared, and the addresses in those descriptions all begin with it.
QByteArray powerDescription(const QString& model, int uiType)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n <Dev model=\"" + model.toUtf8()
           + "\" version=\"V1.0\" type=\"Slave\" ch=\"2\" ui_type=\"" + QByteArray::number(uiType)
           + "\" series=\"GRx\"/>\n"
             " <Mems>\n  <Mem id=\"17\" storage=\"dev\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Setup\" "
             "safe=\"0\"/>\n </Mems>\n</DeviceDescription>\n";
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failure here returns to the calling SetUp, which carries on; the HasFatalFailure checks of
    // the derived fixtures are what stop the test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// ---- ModalAnswers -------------------------------------------------------------------------

namespace {

ModalAnswerRules powerRules(QWidget* passOver)
{
    ModalAnswerRules rules;
    // A transfer's progress asks nothing: it stays until the transfer ends.
    rules.passOver = [window = QPointer<QWidget>(passOver)](QWidget* modal) {
        return (window && modal == window) || qobject_cast<QProgressDialog*>(modal);
    };
    rules.describe = [](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return modal->windowTitle();
        QStringList texts{box->text()};
        // A message box shows its message in a label of its own, which is left out here so that
        // the text is not listed twice. A question with two extra labels therefore reads
        // "question|first|second".
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty() && label->text() != box->text())
                texts << label->text();
        return texts.join(QLatin1Char('|'));
    };
    // A window nobody expected is turned away, so that the test fails on
    // what it saw.
    rules.unexpectedMark.clear();
    // Closing the window ends its modal loop, which would otherwise keep the test from going on.
    rules.turnAway = [](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(0);
    };
    return rules;
}

} // namespace

ModalAnswers::ModalAnswers(QList<Step> steps, QWidget* passOver)
    : ModalAnswerScript(std::move(steps), powerRules(passOver))
{
}

// The returned step runs later, when the window opens, so the variable behind shownValue must live
// until then. Negative numbers mean Cancel and so cannot be entered through this step.
ModalAnswers::Step ModalAnswers::enterValue(int value, int* shownValue)
{
    return [value, shownValue](QWidget* modal) {
        auto* dialog = qobject_cast<SpinBoxDlg*>(modal);
        ASSERT_TRUE(dialog);
        // Read before the new value is set, so that a test sees what the dialog itself offered.
        if (shownValue)
            *shownValue = dialog->spinBoxVal->value();
        if (value < 0) {
            dialog->pushButtonCalcel->click();
            return;
        }
        dialog->spinBoxVal->setValue(value);
        dialog->pushButtonOK->click();
    };
}

// ---- PowerFixture -------------------------------------------------------------------------

void PowerFixture::SetUp()
{
    AppDocFixture::SetUp();
    if (HasFatalFailure())
        return;
    const QString devices = appDir + QStringLiteral("/Devices/");
    writeFile(devices + PowerModels::switched, powerDescription(PowerModels::switched, 41));
    writeFile(devices + PowerModels::unswitched, powerDescription(PowerModels::unswitched, 42));
    // Maps the parameter names the dialog asks for to addresses in memory 17. The switch constant
    // lacks its last part, so "/0" is added: "3/0/0/1/0" becomes "17/3/0/0/1/0/0".
    writeFile(devices + QStringLiteral("UIType41"),
              "<?xml version=\"1.0\"?>\n<UIType>\n"
              " <PrmType id=\"Power/0/0/PowerSwitch/0\" address=\"17/"
                  + PowerModels::switchAddress.toUtf8()
                  + "/0\"/>\n"
                    " <PrmType id=\"PowerSequencer/0/0/Execution/0\" address=\"17/"
                  + PowerModels::executionAddress.toUtf8()
                  + "\"/>\n"
                    " <PrmType id=\"PowerSequencer/0/0/_LineNo/0\" address=\"17/"
                  + PowerModels::lineNoAddress.toUtf8()
                  + "\"/>\n"
                    " <PrmType id=\"PowerSequencer/0/0/PowerOnDelay/0\" address=\"17/"
                  + PowerModels::delayAddress.toUtf8()
                  + "\"/>\n"
                    "</UIType>\n");
    // Holds a single unrelated parameter, so a device of this model has neither a power switch nor
    // a sequencer to be found.
    writeFile(devices + QStringLiteral("UIType42"),
              "<?xml version=\"1.0\"?>\n<UIType>\n"
              " <PrmType id=\"Output/0/0/Mute/0\" address=\"17/3/0/0/2/0/0\"/>\n</UIType>\n");
    // The pictures the program ships beside it.
    const QDir images(QString::fromUtf8(TARNEL_POWER_IMAGES));
    ASSERT_TRUE(QDir().mkpath(appDir + QStringLiteral("/image")));
    for (const QString& name :
         images.entryList({QStringLiteral("grx_*.png"), QStringLiteral("Button_PowerSwitch_*")}, QDir::Files))
        QFile::copy(images.filePath(name), appDir + QStringLiteral("/image/") + name);
    // The same area that addSwitchedDevice uses, so those devices lie in the current area.
    overlay->currentArea = areaGuid(1);
}

// A device's own entry is its id followed by the null GUID, where an amplifier's entry has the
// amplifier's id. Both paths thus have two parts and can be used alike.
QString PowerFixture::devicePath(int n)
{
    return appendPath(deviceId(n), QLatin1String(kxNullGuidText));
}

QString PowerFixture::ampPath(int device, int amp)
{
    return appendPath(deviceId(device), ampId(amp));
}

// The state fills the first four bytes of a record area that is otherwise zero.
void PowerFixture::setEntryState(const QString& path, DWORD state)
{
    KXStrInfo at(path);
    KXRecordArea record{};
    std::memcpy(record.bytes, &state, sizeof state);
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, at.record(), record.bytes));
}

// The keys have the form "<path>/17|<address>", for example "<path>/17|3/0/0/1/0/0" for the
// switch. The execution value is not held; tests announce it through changed().
void PowerFixture::holdPowerValues(const QString& path, WORD power)
{
    const QString memory = path + QStringLiteral("/17|");
    overlay->parameterWords.insert(memory + PowerModels::switchAddress + QStringLiteral("/0"), power);
    overlay->parameterWords.insert(memory + PowerModels::lineNoAddress, 0);
    overlay->parameterWords.insert(memory + PowerModels::delayAddress, 0);
}

void PowerFixture::addSwitchedDevice(int n, WORD number, const QString& label, DWORD state, WORD power)
{
    addDevice(deviceId(n), areaGuid(1), label, PowerModels::switched, number);
    setEntryState(devicePath(n), state);
    holdPowerValues(devicePath(n), power);
}

void PowerFixture::addSwitchedAmp(int device, int amp, WORD number, const QString& label, DWORD state, WORD power)
{
    addAmp(deviceId(device), ampId(amp), PowerModels::switched, number, label);
    setEntryState(ampPath(device, amp), state);
    holdPowerValues(ampPath(device, amp), power);
}

std::unique_ptr<PowerSequenceSetupDlg> PowerFixture::openDialog(const QStringList& lines)
{
    auto dialog = std::make_unique<PowerSequenceSetupDlg>(nullptr, nullptr, false, Qt::WindowFlags());
    // A non-fatal check, because a fatal one cannot be used in a function that returns a value.
    // The dialog is returned even when initialising failed.
    EXPECT_TRUE(dialog->initialize(&*document, lines));
    return dialog;
}

QStringList PowerFixture::columnTexts(const QTreeWidget* list, int column)
{
    QStringList texts;
    // The iterator accepts only a non-const tree; the list is just read.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it; ++it)
        texts << (*it)->text(column);
    return texts;
}

void PowerFixture::selectPaths(PowerSequenceSetupDlg& dialog, QTreeWidget* list, const QStringList& paths)
{
    list->clearSelection();
    // The current row is dropped as well as the selection, so nothing of an earlier choice is
    // left.
    list->setCurrentItem(nullptr);
    for (const QString& path : paths) {
        QTreeWidgetItem* item = dialog.findItem(list, path);
        ASSERT_TRUE(item) << path.toStdString();
        item->setSelected(true);
    }
    // As a press on the list would.
    dialog.updateButtons();
}

void PowerFixture::grab(QWidget* widget, const QString& name)
{
    const QByteArray folder = qgetenv("TARNEL_POWER_GRABS");
    if (folder.isEmpty())
        return;
    widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// ---- RequestTranslator --------------------------------------------------------------------

HRESULT RequestTranslator::QueryInterface(REFIID riid, void** ppv)
{
    return answerAs<IKXTrans>(this, riid, ppv);
}

HRESULT RequestTranslator::Request(const GUID* command, tagKXSTR* path, int size, void* data)
{
    const QString key = DocPath::text(path);
    // Only whole parameter records are taken; the size check comes before the cast below, which
    // relies on it.
    if (!command || size != int(kxPrmRecordSize) || !data)
        return E_FAIL;
    // Refusal comes before recording, so a refused request appears neither in sent nor in the
    // journal.
    for (const QString& prefix : std::as_const(refused)) {
        if (key.startsWith(prefix))
            return E_FAIL;
    }
    // The record is held by a shared pointer, so the copies of Sent that requestsOf() returns
    // refer to the same record.
    sent.append({*command, key, std::make_shared<KXPrmInfo>(*static_cast<const tagKXPRM*>(data))});
    return S_OK;
}

// A line has four parts: the kind, the key, the parameter's id and the value. Any command other
// than GetParameter counts as a write.
QStringList RequestTranslator::journal() const
{
    QStringList lines;
    for (const Sent& request : sent) {
        const tagKXPRM& record = *request.record->record();
        lines << QStringLiteral("%1:%2:%3:%4")
                     .arg(request.command == DocGuid::GetParameter ? QStringLiteral("read") : QStringLiteral("write"),
                          request.key, prmIdToString(record.id))
                     .arg(record.vals[kxPrmValueSlot].value.u16);
    }
    return lines;
}

// ---- PowerTransferFixture -----------------------------------------------------------------

void PowerTransferFixture::SetUp()
{
    PowerFixture::SetUp();
    if (HasFatalFailure())
        return;
    // The translator must exist before the document that receives its address. Setting the
    // document anew replaces the one the base fixture made, so the dialog's requests reach the
    // recorder.
    requests.emplace(&translator);
    document.emplace(init.get(), services.get(), &*overlay, &*requests);
}

void PowerTransferFixture::TearDown()
{
    // A reference taken and not given back shows up here as a count other than 1. When SetUp
    // stopped before the translator was made, the check passes by itself.
    EXPECT_EQ(requests ? requests->refs() : 1u, 1u);
    PowerFixture::TearDown();
}

std::unique_ptr<PowerSequenceSetupDlg> PowerTransferFixture::openTransferDialog(const QStringList& lines)
{
    auto dialog = std::make_unique<PowerSequenceSetupDlg>(nullptr, nullptr, false, Qt::WindowFlags());
    // Set before initialize, so that the dialog has the factory before it is put to work;
    // sendTimer() and waitTimer() rely on its timers being manual ones.
    dialog->setTimerFactory([](QObject* parent) { return new ManualTimer(parent); });
    EXPECT_TRUE(dialog->initialize(&*document, lines));
    return dialog;
}

namespace {

void tell(PowerSequenceSetupDlg& dialog, const GUID& event, const QString& path, int size, const void* data)
{
    DocPath at(path);
    dialog.notify(&event, at.record(), size, data);
    // Delivers what notify posted to the dialog at once, so a test can check the outcome on its
    // next line without running an event loop.
    QCoreApplication::sendPostedEvents(&dialog);
}

} // namespace

// Keeps the request's id and type and replaces only the value, as a device would when it is read.
void PowerTransferFixture::answer(PowerSequenceSetupDlg& dialog, const RequestTranslator::Sent& request, WORD value)
{
    KXPrmInfo record(*request.record->record());
    record.record()->vals[kxPrmValueSlot].value.u16 = value;
    tell(dialog, request.command, request.key, int(kxPrmRecordSize), record.record());
}

void PowerTransferFixture::confirm(PowerSequenceSetupDlg& dialog, const RequestTranslator::Sent& request)
{
    tell(dialog, request.command, request.key, int(kxPrmRecordSize), request.record->record());
}

void PowerTransferFixture::result(PowerSequenceSetupDlg& dialog, const RequestTranslator::Sent& request, DWORD code)
{
    // The result carries the command of the request as well as its key, so reads and writes of one
    // entry can be told apart.
    KXRESULT record{};
    record.result = code;
    record.guid = request.command;
    tell(dialog, DocGuid::RequestResult, request.key, int(kxResultRecordSize), &record);
}

// Needs a full address; one that cannot be parsed fails the test and no notification is sent. The
// memory is added to the path, so another memory than 17 can be announced for the same entry.
void PowerTransferFixture::changed(PowerSequenceSetupDlg& dialog, const QString& path, const QString& address,
                                   WORD value, const QString& memory)
{
    KXPrmInfo record;
    ASSERT_TRUE(stringToPrmId(&record.record()->id, address));
    record.record()->vals[kxPrmValueSlot].type = KXPrmType::UInt16;
    record.record()->vals[kxPrmValueSlot].value.u16 = value;
    // The notification carries a list, here of one record, while the size passed is that of a
    // single record. List and record live on the stack, which is enough because tell() delivers
    // before it returns.
    tagKXPRMS list{1, record.record()};
    tell(dialog, DocGuid::ParametersChanged, appendPath(path, memory), int(kxPrmRecordSize), &list);
}

QList<RequestTranslator::Sent> PowerTransferFixture::requestsOf(const QString& path) const
{
    QList<RequestTranslator::Sent> found;
    for (const RequestTranslator::Sent& request : requests->sent) {
        // The slash keeps out entries whose path merely begins with the same text: a path ending
        // in "1" does not match one ending in "12".
        if (request.key.startsWith(path + QLatin1Char('/')))
            found << request;
    }
    return found;
}

ManualTimer* PowerTransferFixture::sendTimer(const PowerSequenceSetupDlg& dialog) const
{
    // The cast holds only for a dialog from openTransferDialog(), whose factory makes manual
    // timers.
    return static_cast<ManualTimer*>(dialog.transferTimer());
}

ManualTimer* PowerTransferFixture::waitTimer(const PowerSequenceSetupDlg& dialog) const
{
    // The same condition applies here; a dialog without a wait timer gives null, which callers
    // check.
    return static_cast<ManualTimer*>(dialog.waitDisplayTimer());
}
