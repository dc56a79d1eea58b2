/*
 * Sets up what the picker tests share: description files for the test models, a host widget that
 * owns the combos, and helpers that act inside an open popup. SetUp runs the base fixture first,
 * since the files go below its appDir and the overlay is its own, and creates the host last.
 * TearDown goes the other way round. The popup helpers rely on the order of zero-time timers to
 * get into the menu's own event loop.
 */
#include "PickerTestSupport.h"

#include "PickerCombo.h"
#include "SharedGuids.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The model and the elements go into the XML unescaped, so they must be valid there already, and
// the elements should end with a line break.
QByteArray pickerDescription(const QString& model, const QByteArray& elements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n <Dev model=\"" + model.toUtf8()
           + "\" version=\"V1.0\" type=\"Slave\" ch=\"2\" series=\"GRx\"/>\n" + elements + "</DeviceDescription>\n";
}

// The slots written in SetUp refer to this memory by mem="17", so their descriptions need it
// beside them.
const QByteArray pickerSetupMemory =
    " <Mem id=\"17\" storage=\"dev\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Setup\" safe=\"0\"/>\n";

} // namespace

void PickerFixture::SetUp()
{
    AppDocFixture::SetUp();
    // A fatal assertion in a called function leaves that function only, so the failure has to be
    // asked for here before going on.
    if (HasFatalFailure())
        return;
    using namespace PickerModels;
    writeDescription(gpi, pickerSetupMemory + " <GPI inputs=\"4\" outputs=\"2\"/>\n");
    writeDescription(gpiInputsOnly, pickerSetupMemory + " <GPI inputs=\"4\" outputs=\"0\"/>\n");
    writeDescription(removable, pickerSetupMemory
                                    + " <Slot label=\"A\" type=\"fixed\" mem=\"17\" uid=\"1\" reg=\"10\"/>\n"
                                      " <Slot label=\"B\" type=\"removal\" mem=\"17\" uid=\"2\" reg=\"11\"/>\n");
    writeDescription(fixedSlot,
                     pickerSetupMemory + " <Slot label=\"A\" type=\"fixed\" mem=\"17\" uid=\"1\" reg=\"10\"/>\n");
    writeDescription(scene,
                     pickerSetupMemory
                         + " <Mem id=\"2\" storage=\"scn\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Scene\" "
                           "safe=\"0\"/>\n");
    writeDescription(plain, pickerSetupMemory);
    writeDescription(control, pickerSetupMemory);
    overlay->currentArea = area1();
    host.emplace();
    host->setGeometry(100, 100, 320, 80);
}

void PickerFixture::TearDown()
{
    // The combos are the host's children and give their references back with it.
    host.reset();
    AppDocFixture::TearDown();
}

void PickerFixture::writeDescription(const QString& model, const QByteArray& elements)
{
    QFile file(appDir + QStringLiteral("/Devices/") + model);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when it goes out of scope, so the description is complete on disk on
    // return. Writing the same model again replaces it.
    file.write(pickerDescription(model, elements));
}

bool PickerFixture::inPopup(PickerCombo& combo, const std::function<void()>& action)
{
    bool open = false;
    combo.showPopup();
    // Queued behind the combo's own zero-time call, so these run inside the
    // popup's loop.
    QTimer::singleShot(0, &combo, [&] {
        // Noted before the action runs, since the action may close the popup. The closing is
        // queued and not called directly, so it comes after the action; without it an open menu
        // would keep its loop running and processEvents would not return.
        open = combo.menu()->isVisible();
        action();
        QTimer::singleShot(0, &combo, [&] { combo.menu()->close(); });
    });
    QApplication::processEvents();
    return open;
}

void PickerFixture::clickRow(PickerCombo& combo, QTreeWidgetItem* row)
{
    QTreeWidget* list = combo.listView();
    // visualItemRect is in viewport coordinates and the viewport receives the mouse events, so the
    // click goes there and not to the tree.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
}

QStringList PickerFixture::entryTexts(const PickerCombo& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

void PickerFixture::grabPopup(PickerCombo& combo, const QString& name)
{
    const QString folder = qEnvironmentVariable("TARNEL_PICKER_GRABS");
    // QPixmap::save does not create folders, so the named one must already exist.
    if (!folder.isEmpty())
        combo.menu()->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

const GUID& PickerFixture::area1()
{
    static const GUID area = areaGuid(1);
    return area;
}

const GUID& PickerFixture::area2()
{
    static const GUID area = areaGuid(2);
    return area;
}
