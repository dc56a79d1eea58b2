/*
 * Builds a document for the scheduler tests and drives the window over it. SetUp writes the device
 * and UI descriptions and asks the document for its setup folder; devices and amplifiers are then
 * added, schedule files put in place, and windows opened whose event dialogs are answered from a
 * list. A target is added before its key is used for files, since number paths and amplifier
 * records are looked up in the document's list.
 */
#include "SchedulerDocSupport.h"

#include "AddEventDlg.h"
#include "DocQueries.h"
#include "EventScheduleFile.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTreeWidget>

namespace {

// A failed ASSERT leaves just this helper, not its caller. The folder must exist, as QFile makes
// none, and an old file is cut to nothing first.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// limits goes straight into the Dev element, so it is either empty or starts with a space. ui_type
// 77 ties the model to the UIType77 file that SetUp writes.
QByteArray description(const QString& model, const QByteArray& limits)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n <Dev model=\"" + model.toUtf8()
           + "\" version=\"V1.0\" type=\"Slave\" ch=\"2\" ui_type=\"77\" series=\"GRx\"" + limits
           + "/>\n <Mems>\n  <Mem id=\"17\" storage=\"dev\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Setup\" "
             "safe=\"0\"/>\n </Mems>\n</DeviceDescription>\n";
}

// The switch the schedule file commands, as the UI description names it.
const QString switchKey = QStringLiteral("|3/0/0/1/0/0");

} // namespace

void SchedulerFixture::SetUp()
{
    AppDocFixture::SetUp();
    // A fatal failure in the base SetUp ends that function only, so it is asked for before appDir
    // and services are used.
    if (HasFatalFailure())
        return;
    const QString devices = appDir + QStringLiteral("/Devices/");
    writeFile(devices + SchedModels::amp, description(SchedModels::amp, " evtmax=\"3\" evtexceptionmax=\"4\""));
    writeFile(devices + SchedModels::control, description(SchedModels::control, " evtmax=\"0\""));
    writeFile(devices + SchedModels::bare, description(SchedModels::bare, ""));
    writeFile(devices + QStringLiteral("UIType77"),
              "<?xml version=\"1.0\"?>\n<UIType>\n <PrmType id=\"Power/0/0/PowerSwitch/0\" "
              "address=\"1/3/0/0/1/0/0\"/>\n</UIType>\n");
    overlay->currentArea = areaGuid(1);
    KXStrInfo folder;
    ASSERT_EQ(services->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), folder.record()), S_OK);
    setupFolder = wideToString(folder.record()->str);
    ASSERT_FALSE(setupFolder.isEmpty());
}

void SchedulerFixture::addPlainDevice(int n, const QString& label, const QString& model)
{
    addDevice(deviceId(n), areaGuid(1), label, model, WORD(n));
    allowSwitch(deviceKey(n));
}

void SchedulerFixture::addControlDevice(int n, const QString& label, const std::vector<int>& amps)
{
    addDevice(deviceId(n), areaGuid(1), label, SchedModels::control, WORD(n));
    // Numbers follow the order of amps and not their ids: {5, 3} would give ampId(5) number 2 and
    // ampId(3) number 3.
    WORD number = 2;
    for (int amp : amps) {
        addAmp(deviceId(n), ampId(amp), SchedModels::amp, number, QStringLiteral("Amp%1").arg(amp));
        allowSwitch(ampKey(n, amp));
        ++number;
    }
}

void SchedulerFixture::allowSwitch(const QString& pathKey)
{
    // The key is the switch address from UIType77 cut in two: of 1/3/0/0/1/0/0 the leading 1 ends
    // the target's path and the rest follows the bar.
    overlay->parameterWords.insert(pathKey + QStringLiteral("/1") + switchKey, 0);
}

std::unique_ptr<EventSchedulerDlg> SchedulerFixture::openWindow()
{
    auto window = std::make_unique<EventSchedulerDlg>(nullptr, "EventSchedulerDlg");
    // The runner takes the place of running the dialog: it calls the dialog's slots and hands back
    // the result. It captures the fixture, so the window must not outlive the test.
    window->setEventRunner([this](QDialog* opened) {
        auto* dialog = qobject_cast<AddEventDlg*>(opened);
        EXPECT_TRUE(dialog);
        EXPECT_FALSE(answers.isEmpty()) << "an event dialog nobody expected";
        // EXPECT reports but goes on, so this condition keeps a null dialog from being used and an
        // empty list from being taken from.
        if (!dialog || answers.isEmpty())
            return int(QDialog::Rejected);
        const QString name = answers.takeFirst();
        if (name.isEmpty()) {
            dialog->pushButtonCancel_clicked();
        } else {
            dialog->lineEditEventName->setText(name);
            dialog->pushButtonOK_clicked();
        }
        return dialog->result();
    });
    EXPECT_TRUE(window->initialize(&*document));
    return window;
}

QString SchedulerFixture::deviceKey(int device)
{
    return deviceId(device) + QLatin1Char('/') + QLatin1String(kxNullGuidText);
}

QString SchedulerFixture::filePath(const QString& pathKey) const
{
    QString numbered;
    {
        // The guard covers just the translation of ids into numbers and ends before the path is
        // put together.
        const UpdateGuard guard(list.get(), UpdateMode::Read);
        numbered = toNumberPath(list.get(), QStringLiteral("Devs/") + pathKey + QStringLiteral("/SCHEDULER"));
    }
    return setupFolder + numbered + QStringLiteral("/SCD_SETUP.DAT");
}

QByteArray SchedulerFixture::fileBytes(const QString& pathKey) const
{
    QFile file(filePath(pathKey));
    // A file that cannot be opened and an empty one look the same to the caller.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList SchedulerFixture::fileEvents(const QString& pathKey) const
{
    EventScheduleFile file;
    tagKXEVT_ITEMS events{0, nullptr};
    if (!file.read(filePath(pathKey), events))
        return {QStringLiteral("<missing>")};
    QStringList names;
    for (ULONG i = 0; i < events.count; ++i)
        names << wideToString(events.items[i].name);
    return names;
}

void SchedulerFixture::writeEvents(const QString& pathKey, const std::vector<SchedEvent>& events)
{
    std::vector<tagKXEVT_ITEM> items;
    std::vector<std::vector<tagKXEX_EVT>> exceptions;
    std::vector<std::unique_ptr<KXStrInfo>> names;
    // The items point into the exception tables: no reallocation after this.
    exceptions.reserve(events.size());
    for (const SchedEvent& wanted : events) {
        // Each name has its own allocation, so the pointer kept in the item survives the growth of
        // names.
        names.push_back(std::make_unique<KXStrInfo>(wanted.name));
        exceptions.push_back(wanted.exceptions);
        tagKXEVT_ITEM item{};
        item.name = names.back()->record()->str;
        item.operation = wanted.operation;
        item.enabled = wanted.enabled;
        // Without exceptions the event is a one-shot on May 7, 2031 at 08:00. With them cycle
        // stays 0, a yearly rule, and as month and day are 0 too it falls on January 1 at 06:00.
        if (wanted.exceptions.empty()) {
            item.year = 2031;
            item.month = 5;
            item.day = 7;
            item.hour = 8;
        } else {
            item.repeat = 1;
            item.cycleHour = 6;
            item.exceptions = exceptions.back().data();
            item.exceptionCount = DWORD(exceptions.back().size());
        }
        items.push_back(item);
    }
    GUID device{};
    GUID amp{};
    ASSERT_TRUE(stringToGuid(pathPart(pathKey, 0), device));
    ASSERT_TRUE(stringToGuid(pathPart(pathKey, 1), amp));
    KXAmpInfo record;
    WORD number = 0;
    // A null amplifier id, as deviceKey gives it, means a device without amplifiers: there is no
    // record to look up and the number stays 0.
    if (amp != GUID_NULL) {
        KXStrInfo at(pathKey);
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Amplifier, at.record(), record.record()));
        number = record.record()->no;
    }
    EventScheduleFile file(&*overlay, device, amp, number);
    QByteArray image;
    ASSERT_TRUE(file.buildImage(tagKXEVT_ITEMS{ULONG(items.size()), items.data()}, image));
    const QString path = filePath(pathKey);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    writeFile(path, image);
}

QStringList SchedulerFixture::column(const EventSchedulerDlg& window, int column)
{
    QStringList texts;
    for (int i = 0; i < window.listViewEvent->topLevelItemCount(); ++i)
        texts << window.listViewEvent->topLevelItem(i)->text(column);
    return texts;
}

QTreeWidgetItem* SchedulerFixture::row(const EventSchedulerDlg& window, int index)
{
    // topLevelItem gives null for an index out of range, so a caller needs to know that the row is
    // there.
    return window.listViewEvent->topLevelItem(index);
}
