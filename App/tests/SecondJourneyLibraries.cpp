// 8. Tools > Speaker Processor Library Converter... and Device > Speaker
// Processor Library Manager: a designer's two-way speaker library made into
// the program's one-way libraries, sent as the first device's library list
// and fetched back from it.
#include "SecondJourney.h"

#include "LibListManager.h"
#include "MyMessageBox.h"
#include "ResultMessageDlg.h"
#include "SPLibraryManagerDlg.h"
#include "SPLibrarySelectDlg.h"
#include "ScopedBuffer.h"
#include "SortedCheckListItem.h"

#include <QFileDialog>
#include <QtEndian>

namespace {

// The one-way speaker processor's folder of a user library.
const QString kOneWayLibraries = QStringLiteral("Library/SpkProc/Speaker Processor  1 Way");

// A two-way speaker library as the DSP engine's designer writes it: the
// input level both ways share, then each way's own delay, crossover filter
// type and output level.
QByteArray designerLibrary()
{
    const QByteArray text = "<ZALEditorLibrary><Component name=\"SpkProc/Speaker Processor  2 Way\">"
                            "<Parameter Address=\"0_0_0_0_0\"><ValueType>2</ValueType><Value>-300</Value></Parameter>"
                            "<Parameter Address=\"1_0_0_1_0\"><ValueType>3</ValueType><Value>120</Value></Parameter>"
                            "<Parameter Address=\"1_1_0_1_0\"><ValueType>3</ValueType><Value>4500</Value></Parameter>"
                            "<Parameter Address=\"2_0_0_4_0\"><ValueType>5</ValueType><Value>7</Value></Parameter>"
                            "<Parameter Address=\"2_1_0_4_0\"><ValueType>5</ValueType><Value>3</Value></Parameter>"
                            "<Parameter Address=\"6_0_0_0_0\"><ValueType>2</ValueType><Value>-600</Value></Parameter>"
                            "<Parameter Address=\"6_1_0_0_0\"><ValueType>2</ValueType><Value>-1500</Value></Parameter>"
                            "</Component></ZALEditorLibrary>";
    ScopedBuffer holder;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    EXPECT_TRUE(holder.scramble(text.constData(), DWORD(text.size()), &bytes, &length));
    return QByteArray(reinterpret_cast<const char*>(bytes), int(length));
}

// The open file dialog: the file picked in its folder.
ModalScript::Step pickFile(const QString& path)
{
    return [path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(dialog);
        dialog->setDirectory(QFileInfo(path).absolutePath());
        dialog->selectFile(QFileInfo(path).fileName());
        static_cast<QDialog*>(dialog)->accept();
    };
}

// Whether a component's preset data hold the parameter (element and
// parameter numbers, first instance) at value: its record is the six
// numbers, a type code and the value as a little-endian double.
bool holdsValue(const QByteArray& preset, quint16 element, quint16 parameter, double value)
{
    QByteArray key(12, '\0');
    qToLittleEndian(element, key.data());
    qToLittleEndian(parameter, key.data() + 6);
    QByteArray number(8, '\0');
    qToLittleEndian(value, number.data());
    for (qsizetype at = preset.indexOf(key); at >= 0; at = preset.indexOf(key, at + 1)) {
        if (preset.mid(at + 13, 8) == number)
            return true;
    }
    return false;
}

QStringList entryNames(const CLibListManager* list)
{
    QStringList names;
    for (int n = 0; list && n < list->size(); ++n)
        names << list->itemName(n);
    return names;
}

} // namespace

void SecondJourney::libraries()
{
    const QString userLibrary = preferenceText(window->clientServices.get(), DocGuid::LibraryFolder);
    ASSERT_FALSE(userLibrary.isEmpty());
    const QString oneWay = QDir(userLibrary).filePath(kOneWayLibraries);
    ASSERT_TRUE(QDir().mkpath(oneWay));
    const QString source = dir.filePath(QStringLiteral("designer/Stage.cel"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(source).absolutePath()));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(designerLibrary());
    }

    // Tools > Speaker Processor Library Converter...: the source picked, the
    // user library's one-way folder as the output; each way one library.
    {
        ModalScript script({pickFile(source), ModalScript::folder(oneWay),
                            expectDialog<ResultMessageDlg>([](ResultMessageDlg* result) {
                                EXPECT_EQ(result->resultTextBox->toPlainText(),
                                          QStringLiteral("Stage_H.ce2\nStage_L.ce2"));
                                QTest::mouseClick(result->okButton, Qt::LeftButton);
                            })});
        window->actionSPLibraryConverter->trigger();
        EXPECT_EQ(script.seen.size(), 3) << qPrintable(script.seen.join('|'));
    }
    const QStringList libraryFiles{QDir(oneWay).filePath(QStringLiteral("Stage_H.ce2")),
                                   QDir(oneWay).filePath(QStringLiteral("Stage_L.ce2"))};
    for (const QString& file : std::as_const(libraryFiles))
        ASSERT_TRUE(QFileInfo::exists(file)) << qPrintable(file);

    // The component's values on the device before its library list goes.
    const QMap<QString, QString> before = simulator.values(0);
    const int knob = knobLeftOf(fader);

    // Device > Speaker Processor Library Manager: the two libraries added
    // to the first device's list, sent, and fetched back.
    ModalScript script({expectDialog<SPLibraryManagerDlg>([&](SPLibraryManagerDlg* manager) {
        // The area's two GRx devices offer a speaker processor library.
        EXPECT_EQ(manager->listViewDevList->topLevelItemCount(), 2);
        QTreeWidgetItem* device = manager->deviceRow(devices.first());
        ASSERT_TRUE(device && manager->deviceRow(devices.at(1)));
        EXPECT_FALSE(manager->deviceRow(devices.at(2))) << "the RLQ device is in another area";
        clickRow(manager->listViewDevList, device);
        ASSERT_TRUE(pump([&] { return manager->pushButtonAdd->isEnabled(); }));
        {
            ModalScript add({expectDialog<SPLibrarySelectDlg>([](SPLibrarySelectDlg* select) {
                QTreeWidgetItem* user = nullptr;
                for (int n = 0; n < select->listViewSpLibrary->topLevelItemCount(); ++n) {
                    if (select->listViewSpLibrary->topLevelItem(n)->text(0) == QStringLiteral("User Library"))
                        user = select->listViewSpLibrary->topLevelItem(n);
                }
                ASSERT_TRUE(user);
                EXPECT_EQ(user->childCount(), 2);
                user->setCheckState(0, Qt::Checked);
                QTest::mouseClick(select->pushButtonOK, Qt::LeftButton);
            })});
            add.leaveAlone(manager);
            QTest::mouseClick(manager->pushButtonAdd, Qt::LeftButton);
            EXPECT_EQ(add.seen.size(), 1) << qPrintable(add.seen.join('|'));
        }
        const CLibListManager* list = manager->libraryList(devices.first());
        ASSERT_TRUE(list);
        EXPECT_EQ(entryNames(list), (QStringList{QStringLiteral("Stage_H"), QStringLiteral("Stage_L")}));
        EXPECT_EQ(manager->listViewLibList->topLevelItemCount(), 2);
        EXPECT_EQ(device->text(SPLibraryManagerDlg::DevEdit), QStringLiteral("E"));

        // "&To Device": asked once, the editor server makes each entry's
        // data from its library, the device takes the list.
        {
            ModalScript send({ModalScript::press(MyButton::Ok), ModalScript::press(MyButton::Ok)});
            send.leaveAlone(manager);
            // The progress the window shows while it sends, which closes itself.
            send.leaveAlone(manager->progressDialog());
            clickRow(manager->listViewDevList, device);
            QTest::mouseClick(manager->pushButtonUploadList, Qt::LeftButton);
            // Asked once, and the send ends with its result.
            const QStringList said{
                QStringLiteral("4:Speaker Processor Library data will be sent to device. \nAre you sure?"),
                QStringLiteral("1:Speaker Processor Library data has been sent to device.")};
            EXPECT_TRUE(pump([&] {
                return !manager->workerRunning() && manager->pendingRequests().isEmpty()
                       && device->text(SPLibraryManagerDlg::DevEdit).isEmpty() && send.seen == said;
            })) << qPrintable(send.seen.join('|'));
        }
        const QByteArray high = manager->entryCache().value(list->itemPath(0));
        const QByteArray low = manager->entryCache().value(list->itemPath(1));
        EXPECT_FALSE(high.isEmpty());
        // Each entry's data are the component with its way's library
        // recalled: the shared input level, and each way's own delay and
        // output level in those very parameters.
        const struct {
            const QByteArray& entry;
            quint16 element, parameter;
            double value;
        } values[] = {
            {high, 1, 1, -300}, {low, 1, 1, -300},  {high, 2, 2, 120},
            {low, 2, 2, 4500},  {high, 7, 1, -600}, {low, 7, 1, -1500},
        };
        for (const auto& v : values) {
            EXPECT_TRUE(holdsValue(v.entry, v.element, v.parameter, v.value))
                << (&v.entry == &high ? "Stage_H " : "Stage_L ") << v.element << "/" << v.parameter << " at "
                << v.value;
        }
        sentEntries = {high, low};
        grab(manager, "SecondJourneyLibraries.png");

        // "&From Device": the device's list comes back as it was sent.
        ASSERT_NO_FATAL_FAILURE(fetchLibraryList(manager));
        QTest::mouseClick(manager->pushButtonClose, Qt::LeftButton);
    })});
    window->actionSpeakerLibraryManager->trigger();
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Speaker Processor Library Manager")});
    // A library list is no setting of the component: its values on the
    // device are as they were, and so is the fader the editor shows.
    EXPECT_EQ(simulator.values(0), before);
    EXPECT_EQ(knobLeftOf(fader), knob);
    checkDevices("the Speaker Processor Library Manager");
}

void SecondJourney::fetchLibraryList(SPLibraryManagerDlg* manager)
{
    QTreeWidgetItem* device = manager->deviceRow(devices.first());
    ASSERT_TRUE(device);
    clickRow(manager->listViewDevList, device);
    ASSERT_TRUE(pump([&] { return manager->pushButtonDownloadList->isEnabled(); }));
    ModalScript result({ModalScript::press(MyButton::Ok)});
    result.leaveAlone(manager);
    result.leaveAlone(manager->progressDialog());
    QTest::mouseClick(manager->pushButtonDownloadList, Qt::LeftButton);
    // The receive ends with its result.
    const QStringList said{QStringLiteral("1:Speaker Processor Library data has been received from device.")};
    EXPECT_TRUE(pump([&] {
        return manager->pendingRequests().isEmpty() && device->text(SPLibraryManagerDlg::DevFromDevice) == "*"
               && result.seen == said;
    })) << qPrintable(result.seen.join('|'));
    const CLibListManager* received = manager->libraryList(devices.first());
    ASSERT_TRUE(received);
    EXPECT_EQ(entryNames(received), (QStringList{QStringLiteral("Stage_H"), QStringLiteral("Stage_L")}));
    ASSERT_EQ(sentEntries.size(), 2);
    for (int n = 0; n < 2 && n < received->size(); ++n)
        EXPECT_EQ(manager->entryCache().value(received->itemPath(n)), sentEntries.at(n)) << "entry " << n;
}

// The library list lives on the device, not in the project: after the
// reopen the device gives it back.
void SecondJourney::librariesBack()
{
    ModalScript script({expectDialog<SPLibraryManagerDlg>([&](SPLibraryManagerDlg* manager) {
        ASSERT_TRUE(manager->deviceRow(devices.first()));
        EXPECT_EQ(manager->libraryList(devices.first()) ? manager->libraryList(devices.first())->size() : -1, 0)
            << "the project holds no library list";
        ASSERT_NO_FATAL_FAILURE(fetchLibraryList(manager));
        QTest::mouseClick(manager->pushButtonClose, Qt::LeftButton);
    })});
    window->actionSpeakerLibraryManager->trigger();
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Speaker Processor Library Manager")});
}
