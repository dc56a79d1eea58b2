// 5. System > Access Management, the log-on of a reopened project and
// File > Log Off.
#include "SecondJourney.h"

#include "AccessManagementDlg.h"
#include "AddUserDemo.h"

#include <QProgressDialog>
#include <QTabBar>

namespace {

const QString kViewer = QStringLiteral("Viewer");
const QString kViewerPassword = QStringLiteral("v1ew");
const QString kAdministrator = QStringLiteral("Administrator");
// The component whose parameters the viewer's role may see but not change:
// the amplifier's own, which holds the walk's fader.
const QString kComponent = QStringLiteral("Amp");
// The viewer's role (the second of the four) and its column in the
// dialog's lists.
constexpr int kViewerRoleIndex = 1;
constexpr int kViewerRoleColumn = 2;

QTreeWidgetItem* userRow(AccessManagementDlg* dialog, const QString& name)
{
    const QList<QTreeWidgetItem*> rows = dialog->listViewUser->findItems(name, Qt::MatchExactly);
    return rows.value(0);
}

QTreeWidgetItem* componentRow(AccessManagementDlg* dialog)
{
    QTreeWidgetItem* all = dialog->listViewDevicePrm->topLevelItem(0);
    for (int i = 0; all && i < all->childCount(); ++i) {
        if (all->child(i)->text(0) == kComponent)
            return all->child(i);
    }
    return nullptr;
}

} // namespace

void SecondJourney::access()
{
    // System > Access Management: a user of the second role, whose role
    // may only view the first device's amplifier component; OK sends the
    // role data to the online devices.
    QString shownDevice;
    {
        ModalScript script({expectDialog<AccessManagementDlg>([&](AccessManagementDlg* dialog) {
            ASSERT_TRUE(userRow(dialog, kAdministrator));
            {
                ModalScript add({expectDialog<AddUserDemo>([](AddUserDemo* user) {
                    user->lineEditUserName->setText(kViewer);
                    user->lineEditPass->setText(kViewerPassword);
                    user->lineEditConfirmPass->setText(kViewerPassword);
                    user->comboBoxRole->setCurrentIndex(kViewerRoleIndex);
                    QTest::mouseClick(user->pushButtonOK, Qt::LeftButton);
                })});
                add.leaveAlone(dialog);
                QTest::mouseClick(dialog->pushButtonAdd, Qt::LeftButton);
                EXPECT_EQ(add.seen.size(), 1) << qPrintable(add.seen.join('|'));
            }
            QTreeWidgetItem* viewer = userRow(dialog, kViewer);
            ASSERT_TRUE(viewer);
            grab(dialog, "SecondJourneyAccessUsers.png");

            QTabBar* tabs = dialog->tabWidget->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            ASSERT_TRUE(pump([&] { return !dialog->treePending() && componentRow(dialog); }, 5000));
            // The role keeps its Edit function, which takes the devices online
            // for editing; only the component's parameters are view only.
            QTreeWidget* functions = dialog->listViewDeviceFunc;
            QTreeWidgetItem* edit = dialog->functionRows().value(0);
            ASSERT_TRUE(edit && edit->text(0) == QStringLiteral("Edit"));
            if (edit->text(kViewerRoleColumn) != QStringLiteral("Enable")) {
                const QRect cell = functions->visualRect(functions->model()->index(0, kViewerRoleColumn));
                QTest::mouseClick(functions->viewport(), Qt::LeftButton, {}, cell.center());
                QComboBox* choice = dialog->funcCombo();
                ASSERT_TRUE(choice->isVisible());
                choice->setCurrentIndex(0);
                emit choice->activated(0);
            }
            EXPECT_EQ(edit->text(kViewerRoleColumn), QStringLiteral("Enable"));
            // The parameter tree opens on the current area's first device.
            shownDevice = dialog->comboBoxAmp->itemGuidText(dialog->comboBoxAmp->currentIndex());
            QTreeWidget* rows = dialog->listViewDevicePrm;
            QTreeWidgetItem* component = componentRow(dialog);
            rows->scrollToItem(component);
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(component).center());
            ASSERT_TRUE(component->isSelected());
            const auto mark = [&] {
                return component->data(kViewerRoleColumn, Qt::DecorationRole).value<QPixmap>().cacheKey();
            };
            const qint64 before = mark();
            QTest::mouseClick(dialog->pushButtonDpViewRole2, Qt::LeftButton);
            EXPECT_NE(mark(), before);
            grab(dialog, "SecondJourneyAccess.png");

            QTest::mouseClick(dialog->pushButtonOK, Qt::LeftButton);
            QPointer<QProgressDialog> progress = dialog->findChild<QProgressDialog*>();
            ASSERT_TRUE(progress) << "the devices are online: the role data are sent";
            EXPECT_TRUE(pump([&] { return progress && progress->labelText() == QStringLiteral("Completed"); }))
                << qPrintable(progress ? progress->labelText() : QString());
            auto* done = progress ? progress->findChild<QPushButton*>(QStringLiteral("m_progressBtn")) : nullptr;
            ASSERT_TRUE(done);
            QTest::mouseClick(done, Qt::LeftButton);
            EXPECT_TRUE(pump([&] { return !dialog->isVisible(); }, 5000));
        })});
        window->actionAccessManagement->trigger();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Access Management")});
    }
    EXPECT_EQ(shownDevice, devices.first());
    // Both online devices hold the role list and their amplifier's role file.
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const QMap<QString, qint64> held = simulator.files(n);
        EXPECT_GT(held.value(QStringLiteral("g:\\ROLE_LST.DAT")), 0) << qPrintable(held.keys().join(' '));
        const QStringList paths = held.keys();
        EXPECT_TRUE(std::any_of(paths.cbegin(), paths.cend(), [](const QString& path) {
            return path.endsWith(QStringLiteral("\\ROLE_PRM.PST"));
        })) << qPrintable(paths.join(' '));
    }
    checkDevices("the Access Management");

    // Saved and opened again, the project asks who logs on: the viewer.
    goOffline(grx);
    {
        ModalScript save({ModalScript::name(QStringLiteral("Second"))});
        chooseFileEntry(QStringLiteral("&Save"));
        EXPECT_EQ(save.seen.size(), 1) << qPrintable(save.seen.join('|'));
    }
    logOnName = kViewer;
    logOnPassword = kViewerPassword;
    ASSERT_NO_FATAL_FAILURE(reopen());
    searchDevices();
    ASSERT_TRUE(pump([&] { return statusOf(devices.at(0)) == 1 && statusOf(devices.at(1)) == 1; }));
    ASSERT_NO_FATAL_FAILURE(makeCurrentBy(devices.at(0)));
    // Online in the dialog's own direction, from the devices: the project
    // takes what they hold, their labels among it.
    goOnline(grx, false);
    for (int n = 0; n < 2; ++n) {
        QTreeWidgetItem* item = row(Kind::DeviceKind, devices.at(n));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(CTreeDeviceListView::LabelColumn).trimmed(), QStringLiteral("Rack %1").arg(n + 1));
    }
    editor = openEditor(devices.first(), Opening::ShowMenu);
    fader = editor ? editor->findChild<QWidget*>(kJourneyFader) : nullptr;
    ASSERT_TRUE(fader);
    EXPECT_FALSE(fader->isEnabled()) << "the viewer's role only views the component";
    grab(editor, "SecondJourneyViewer.png");
    // A drag on the fader writes nothing: the window and the device keep
    // the value.
    auto* shown = editor->findChild<QLabel*>(QLatin1String(kJourneyFader) + "_value");
    ASSERT_TRUE(shown);
    const QString before = shown->text();
    const QString held = simulator.values().value(moved.address);
    ASSERT_FALSE(held.isEmpty());
    const QPoint grip = faderPoint(fader, knobLeftOf(fader) + 4);
    const QPoint lower = faderPoint(fader, knobLeftOf(fader) + 4 - 30);
    QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(fader, lower);
    QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, lower);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->text(), before);
    EXPECT_EQ(simulator.values().value(moved.address), held);
    checkDevices("the viewer's refused write");

    // File > Log Off, offline: a user who may not save is asked whether to
    // leave, then who logs on; the administrator edits again.
    goOffline(grx);
    logOnName = kAdministrator;
    logOnPassword.clear();
    {
        ModalScript logOn({ModalScript::press(MyButton::Yes), logOnAs(logOnName, logOnPassword)});
        emit window->fileMenu->aboutToShow();
        chooseFileEntry(QStringLiteral("&Log Off"));
        EXPECT_EQ(logOn.seen, QStringList({QStringLiteral("4:Going to Log Off.\nAre you sure ?"),
                                           QStringLiteral("dialog:Log On")}));
    }
    searchDevices();
    ASSERT_TRUE(pump([&] { return statusOf(devices.at(0)) == 1 && statusOf(devices.at(1)) == 1; }));
    ASSERT_NO_FATAL_FAILURE(makeCurrentBy(devices.at(0)));
    goOnline(grx, false);
    editor = openEditor(devices.first(), Opening::ShowMenu);
    fader = editor ? editor->findChild<QWidget*>(kJourneyFader) : nullptr;
    ASSERT_TRUE(fader);
    EXPECT_TRUE(fader->isEnabled());
    // The fader moves again: to the right, as the walk's earlier steps left
    // it near the left end, and back there for the steps after it; the
    // device takes each value.
    auto* value = editor->findChild<QLabel*>(QLatin1String(kJourneyFader) + "_value");
    ASSERT_TRUE(value);
    liftIntoShownValues(fader, value);
    for (const int by : {30, -30}) {
        SCOPED_TRACE(by);
        const QString shownBefore = value->text();
        const QString heldBefore = simulator.values().value(moved.address);
        const QPoint from = faderPoint(fader, knobLeftOf(fader) + 4);
        const QPoint to = faderPoint(fader, knobLeftOf(fader) + 4 + by);
        QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(fader, to);
        QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_TRUE(pump([&] { return value->text() != shownBefore; })) << qPrintable(value->text());
        EXPECT_TRUE(pump([&] { return simulator.values().value(moved.address) != heldBefore; }));
    }
    checkDevices("the administrator's log-on");
}

// The viewer and its role's right on the component.
void SecondJourney::accessBack()
{
    ModalScript script({expectDialog<AccessManagementDlg>([&](AccessManagementDlg* dialog) {
        QTreeWidgetItem* viewer = userRow(dialog, kViewer);
        ASSERT_TRUE(viewer);
        const auto user = std::find_if(dialog->users().cbegin(), dialog->users().cend(),
                                       [](const auto& u) { return u->name() == kViewer; });
        ASSERT_NE(user, dialog->users().cend());
        EXPECT_EQ(wideToString((*user)->info.record()->password), kViewerPassword);
        EXPECT_EQ(dialog->functionRows().value(0)->text(kViewerRoleColumn), QStringLiteral("Enable"));
        QTabBar* tabs = dialog->tabWidget->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        ASSERT_TRUE(pump([&] { return !dialog->treePending() && componentRow(dialog); }, 5000));
        // The component's row shows the role's View mark, not the Edit mark
        // of the roles left alone.
        QTreeWidgetItem* component = componentRow(dialog);
        EXPECT_NE(component->data(kViewerRoleColumn, Qt::DecorationRole).value<QPixmap>().cacheKey(),
                  component->data(kViewerRoleColumn + 1, Qt::DecorationRole).value<QPixmap>().cacheKey());
        QTest::mouseClick(dialog->pushButtonCancel, Qt::LeftButton);
    })});
    window->actionAccessManagement->trigger();
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Access Management")});
}
