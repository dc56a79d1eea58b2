#pragma once
// What the journeys through the program share: the program's window with
// the document in reach, a user's way through menus and modal windows, the
// device simulator as a child process with its standard-input commands, and
// a fixture that starts the program's servers against that simulator.

#include "MainTestSupport.h"

#include "AutoIpAssignDlg.h"
#include "DocPath.h"
#include "DocumentDiscovery.h"
#include "GuidPath.h"
#include "InsertNewAmpDlg.h"
#include "KXData.h"
#include "KXPanelCreatorDlg.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "SubWindows.h"
#include "SceneMemoryManager.h"
#include "ScnViewItem.h"
#include "SynchronizationDlg.h"
#include "SyncWarnDialog.h"
#include "TestDatabases.h"
#include "TestPaths.h"
#include "TreeDeviceListView.h"
#include "TreeIconManager.h"
#include "TreeRenameDlg.h"
#include "TreeTabWidget.h"
#include "TreeView.h"
#include "UpdateGuard.h"

#include <TransportTestSupport.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QInputDialog>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdio>

#include <algorithm>
#include <optional>
#include <utility>

const QString kJourneyModel = QStringLiteral("GR8x");
const QString kJourneyLabel = QStringLiteral("Stage Left");
// A fader of the amplifier's form, on the Amp page: channel 1's level.
const char* const kJourneyFader = "c0_e11_p2_x0_y0";
// The ID the simulator's first device answers with.
constexpr int kJourneyDeviceId = 1;

using Kind = CTreeDeviceListView::Kind;

// The program's window with the document in reach, for the checks.
class JourneyWindow : public Velmora2MainWindow {
public:
    using MainPanel::clientServices;
    using MainPanel::eventList;
    using MainPanel::projectPath;
    JourneyWindow() : Velmora2MainWindow(nullptr, QString(), kMainWindowFlags, nullptr) {}
};

// Picks an entry of the popup menu that opens while it lives, as a user
// does: the entry made active, then Return. Entries of a submenu follow its
// title, each part of path one level ("&Show", "&Device Detail View").
class MenuPick : public QObject {
public:
    explicit MenuPick(QStringList path) : m_path(std::move(path))
    {
        connect(&m_timer, &QTimer::timeout, this, &MenuPick::poll);
        m_timer.start(0);
    }
    bool picked = false;
    // The entry was looked for and not offered (or disabled).
    bool missing = false;

private:
    void poll()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || menu == m_opened)
            return;
        const QString entry = m_path.takeFirst();
        for (QAction* action : menu->actions()) {
            if (action->text() != entry || !action->isEnabled())
                continue;
            menu->setActiveAction(action);
            if (action->menu() && !m_path.isEmpty()) {
                m_opened = menu;
                QTest::keyClick(menu, Qt::Key_Right);
                return;
            }
            m_timer.stop();
            QTest::keyClick(menu, Qt::Key_Return);
            picked = m_path.isEmpty();
            return;
        }
        // Not offered: every open level is put away, else the menu's loop
        // would wait for a user.
        missing = true;
        m_timer.stop();
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    QStringList m_path;
    QPointer<QMenu> m_opened;
    QTimer m_timer;
};

// A click on the middle of a list's row, scrolled into view first, with the
// keys held that modifiers names (Ctrl adds the row to the selection).
inline void clickRow(QTreeWidget* list, QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers = {})
{
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(item).center());
}

// A step for the modal window that opens next, which must be a Dialog: body
// works it as a user would and leaves it closed. Any other window, or one
// body leaves open, is a failure and is put away, so the journey goes on.
template <class Dialog>
ModalScript::Step expectDialog(std::function<void(Dialog*)> body)
{
    return [body](QWidget* w) {
        auto* dialog = qobject_cast<Dialog*>(w);
        if (!dialog) {
            ADD_FAILURE() << "a " << w->metaObject()->className() << " \"" << qPrintable(w->windowTitle())
                          << "\" opened instead of a " << Dialog::staticMetaObject.className();
            if (auto* other = qobject_cast<QDialog*>(w))
                other->reject();
            else
                w->close();
            return;
        }
        body(dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << Dialog::staticMetaObject.className() << " left open";
            dialog->reject();
        }
    };
}

// The devsim program with a pipe to its standard input; closing it ends the
// program, which then lists its deviations.
class SimulatorProcess {
public:
    // The program with these arguments, until it is ready.
    bool start(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARNEL_APPDIR"), QString::fromUtf8(TARNEL_JOURNEY_APPDIR));
        m_process.setProcessEnvironment(environment);
        m_process.start(QString::fromUtf8(TARNEL_JOURNEY_DEVSIM), arguments);
        if (!m_process.waitForStarted(30000))
            return false;
        QByteArray line;
        while (!line.contains('\n')) {
            if (!m_process.waitForReadyRead(30000))
                return false;
            line += m_process.readAllStandardOutput();
        }
        const QList<QByteArray> words = line.trimmed().split(' ');
        m_port = words.size() == 2 && words.at(0) == "ready" ? words.at(1).toUShort() : 0;
        return m_port != 0;
    }
    [[nodiscard]] QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    // Ends the program; its report of what it found wrong.
    QString stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return QString::fromLocal8Bit(m_process.readAllStandardError());
        m_process.closeWriteChannel();
        m_process.waitForFinished(30000);
        const QString report = QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_process.exitCode() == 0 ? QString() : report;
    }
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] qint64 processId() const { return m_process.processId(); }

    // What a device (the first by default) holds: address -> "<value type>
    // <value>", in hex.
    QMap<QString, QString> values(int device = 0)
    {
        QMap<QString, QString> held;
        ask(QStringLiteral("values %1\n").arg(device).toLatin1(), [&](const QByteArray& line) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 4 && words.at(0) == "value")
                held.insert(QString::fromLatin1(words.at(1)), QString::fromLatin1(words.at(2) + ' ' + words.at(3)));
            return words.value(0) == "values";
        });
        return held;
    }

    // The files a device holds: its path -> the size in bytes.
    QMap<QString, qint64> files(int device)
    {
        QMap<QString, qint64> held;
        ask(QStringLiteral("files %1\n").arg(device).toLatin1(), [&](const QByteArray& line) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() >= 3 && words.at(0) == "file")
                held.insert(QString::fromLocal8Bit(line.mid(words.at(0).size() + words.at(1).size() + 2)),
                            words.at(1).toLongLong());
            return line == "files end";
        });
        return held;
    }

    // The bytes of the file a device (the first by default) holds at path;
    // empty when it holds none.
    QByteArray file(const QString& path, int device = 0)
    {
        QByteArray bytes;
        ask(QStringLiteral("file %1 %2\n").arg(device).arg(path).toLatin1(), [&](const QByteArray& line) {
            if (!line.startsWith("file "))
                return false;
            bytes = QByteArray::fromHex(line.mid(5));
            return true;
        });
        return bytes;
    }

    // A device (the first by default) changes the parameter at address to
    // typeAndValue itself, as on its own panel: the standard-input command
    // the README gives.
    bool change(const QString& address, const QString& typeAndValue, int device = 0)
    {
        return m_process.write(QStringLiteral("change %1 %2 %3\n").arg(device).arg(address, typeAndValue).toLatin1())
               > 0;
    }

    // The firmware a device runs and how often it restarted: "<version>
    // <restarts>"; empty when the simulator did not say.
    QString firmware(int device)
    {
        QString running;
        ask(QStringLiteral("firmware %1\n").arg(device).toLatin1(), [&](const QByteArray& line) {
            if (!line.startsWith("firmware "))
                return false;
            running = QString::fromLatin1(line.mid(9));
            return true;
        });
        return running;
    }

    // What the devices were sent so far that a device would refuse; a line
    // "no answer" when the simulator did not say.
    QStringList deviations()
    {
        QStringList found;
        const bool answered = ask("deviations\n", [&](const QByteArray& line) {
            if (line.startsWith("deviation "))
                found << QString::fromLocal8Bit(line.mid(10));
            return line == "deviations end";
        });
        if (!answered)
            found << QStringLiteral("no answer");
        return found;
    }

    // The first device raises the change of the parameter at address (its
    // unit address and six identifier words, in hex) to typeAndValue.
    bool raiseChange(const QString& address, const QString& typeAndValue)
    {
        const QByteArray bytes = QByteArray::fromHex(address.toLatin1());
        const QStringList value = typeAndValue.split(QLatin1Char(' '));
        if (bytes.size() != 18 || value.size() != 2)
            return false;
        // Unit address, then the identifier words: 32, 16, 16, 16, 16 and 32 bits.
        const int widths[] = {2, 4, 2, 2, 2, 2, 4};
        QString line = QStringLiteral("message 0 0 1 0");
        int at = 0;
        for (int width : widths) {
            line += QStringLiteral(" u%1:0x%2").arg(width * 8).arg(QString::fromLatin1(bytes.mid(at, width).toHex()));
            at += width;
        }
        line += QStringLiteral(" u16:0x%1 hex:%2\n").arg(value.at(0), value.at(1));
        return m_process.write(line.toLatin1()) > 0;
    }

    // Meter `meter` of a device's block (memory, component) reports value
    // until released with "free": the standard-input command the README gives.
    bool meter(int device, int memory, int component, int meter, const QString& value)
    {
        return m_process.write(QStringLiteral("meter %1 %2 %3 %4 %5\n")
                                   .arg(device)
                                   .arg(memory)
                                   .arg(component)
                                   .arg(meter)
                                   .arg(value)
                                   .toLatin1())
               > 0;
    }

    // A unit of a device raises (or clears) an alert with its own text, as
    // its monitoring does: the standard-input command the README gives. The
    // device reports and logs it only when its alert setup switches it on.
    bool raiseAlert(int device, int unit, quint32 alertId, bool occurred, const QString& text)
    {
        return m_process.write(QStringLiteral("alert %1 %2 %3 %4 %5\n")
                                   .arg(device)
                                   .arg(unit)
                                   .arg(alertId)
                                   .arg(occurred ? QStringLiteral("occurred") : QStringLiteral("resolved"), text)
                                   .toLocal8Bit())
               > 0;
    }

private:
    // Sends one standard-input question and hands each answer line, trimmed,
    // to take until it says the answer is complete; false when the simulator
    // stops answering first.
    bool ask(const QByteArray& question, const std::function<bool(const QByteArray&)>& take)
    {
        m_process.write(question);
        QByteArray pending;
        for (;;) {
            while (!pending.contains('\n')) {
                if (!m_process.waitForReadyRead(10000))
                    return false;
                pending += m_process.readAllStandardOutput();
            }
            const qsizetype end = pending.indexOf('\n');
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (take(line))
                return true;
        }
    }

    QProcess m_process;
    quint16 m_port = 0;
};

class JourneyTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        savedVersion = qApp->property("version");
        // The release the program gives itself at start.
        qApp->setProperty("version", QStringLiteral("V1.4.1"));
        qputenv("TARNEL_APPDIR", TARNEL_JOURNEY_APPDIR);
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        for (const char* server :
             {TARNEL_JOURNEY_DOC_SERVER, TARNEL_JOURNEY_TRANSLATOR_SERVER, TARNEL_JOURNEY_EDITOR_SERVER})
            ASSERT_EQ(runRegsvr({QStringLiteral("/s"), QString::fromUtf8(server)}), 0);
        QStringList arguments{QStringLiteral("--count"), QString::number(simulatorCount), QStringLiteral("--port"),
                              QStringLiteral("0")};
        for (const QString& model : std::as_const(simulatorModels))
            arguments << QStringLiteral("--model") << model;
        arguments << simulatorOptions;
        ASSERT_TRUE(simulator.start(arguments));
        qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(simulator.port()));
        shots = QDir(QString::fromUtf8(TARNEL_JOURNEY_SCREENSHOT_DIR));
        ASSERT_TRUE(shots.mkpath(QStringLiteral(".")));
        shows = dir.filePath(QStringLiteral("shows"));
        ASSERT_TRUE(QDir().mkpath(shows));
    }

    void TearDown() override
    {
        QElapsedTimer took;
        took.start();
        window.reset();
        // What Exit takes once the main window goes, for scripts/journey-timings.sh.
        std::fprintf(stderr, "journey timing: exit %.1f ms\n", double(took.nsecsElapsed()) / 1e6);
        EXPECT_EQ(simulator.stop(), QString());
        qunsetenv("TARNEL_TEST_DEVICE_PORT");
        qApp->setProperty("version", savedVersion);
        MainFixture::TearDown();
    }

    [[nodiscard]] CTreeView* treeWindow() const
    {
        return qobject_cast<CTreeView*>(window->subWindow(SubWindowId::TreeView));
    }
    [[nodiscard]] CTreeDeviceListView* tree() const
    {
        CTreeView* view = treeWindow();
        return view ? view->m_tabWidget->deviceTreeView() : nullptr;
    }
    [[nodiscard]] QTreeWidgetItem* row(int kind, const QString& key) const
    {
        return tree() ? tree()->findItemByPath(QStringLiteral("%1/%2").arg(kind).arg(key)) : nullptr;
    }
    [[nodiscard]] QList<QTreeWidgetItem*> rowsOf(int kind) const
    {
        QList<QTreeWidgetItem*> found;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if (firstPathPart((*it)->text(CTreeDeviceListView::PathColumn)).toInt() == kind)
                found << *it;
        }
        return found;
    }

    // The program started and shown, File > New chosen, the tree window shown.
    void startWithNewProject()
    {
        window = std::make_unique<JourneyWindow>();
        ASSERT_TRUE(window->startedUp());
        window->show();
        {
            ModalScript none;
            chooseFileEntry(QStringLiteral("&New"));
            EXPECT_EQ(none.seen, QStringList());
        }
        window->actionTree->setChecked(true);
    }

    // A device of the shipped model into the area through the tree's New
    // Device dialog, taking the simulated device's ID.
    void addShippedDevice(QTreeWidgetItem* area)
    {
        {
            ModalScript script({expectDialog<CInsertNewAmpDlg>([&](CInsertNewAmpDlg* dialog) {
                QTreeWidgetItem* model =
                    dialog->m_ampListView->findItems(kJourneyModel, Qt::MatchExactly | Qt::MatchRecursive).value(0);
                ASSERT_TRUE(model);
                dialog->m_ampListView->scrollToItem(model);
                QTest::mouseClick(dialog->m_ampListView->viewport(), Qt::LeftButton, {},
                                  dialog->m_ampListView->visualItemRect(model).center());
                QTest::mouseClick(dialog->pushBtnAdd, Qt::LeftButton);
                // The simulated device answers with ID 1: the new row takes it
                // from the ID list that a press on its ID opens.
                QTreeWidget* rows = dialog->selectedList;
                ASSERT_EQ(rows->topLevelItemCount(), 1);
                QTreeWidgetItem* added = rows->topLevelItem(0)->child(0);
                ASSERT_TRUE(added);
                const int x = rows->header()->sectionViewportPosition(CInsertNewAmpDlg::idTextColumn)
                              + rows->columnWidth(CInsertNewAmpDlg::idTextColumn) / 2;
                QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                                  QPoint(x, rows->visualItemRect(added).center().y()));
                QComboBox* ids = dialog->idEditor();
                ASSERT_TRUE(ids->isVisible());
                const int one = ids->findText(QString::number(kJourneyDeviceId));
                ASSERT_GE(one, 0);
                ids->view()->setCurrentIndex(ids->model()->index(one, 0));
                QTest::keyClick(ids->view(), Qt::Key_Return);
                EXPECT_EQ(added->text(CInsertNewAmpDlg::idColumn), QString::number(kJourneyDeviceId));
                grab(dialog, "JourneyNewDevice.png");
                QTest::mouseClick(dialog->pushBtnOK, Qt::LeftButton);
            })});
            treeCommand(area, {QStringLiteral("&New Device...")});
            EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Select New Device")});
        }
    }

    // The window that has come up since `before` was taken: shown, no dialog,
    // holding widgets (a panel the System View Creator built); null when none
    // came within the time.
    QWidget* newPanelWindow(const QList<QWidget*>& before, int milliseconds)
    {
        QWidget* panel = nullptr;
        pump(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (top->isVisible() && !before.contains(top) && !qobject_cast<QDialog*>(top)
                        && !top->findChildren<QWidget*>().isEmpty())
                        panel = top;
                }
                return panel != nullptr;
            },
            milliseconds);
        return panel;
    }

    // Drags the row of the System View Creator's device list into the cell
    // of its grid: the window system's drag loop, as a drop onto the cell.
    static void dragIntoCell(QTreeWidget* list, QTreeWidgetItem* item, QWidget* cell)
    {
        KXDevDrag::runner = [cell](QDrag& drag, Qt::DropAction action) {
            QDragEnterEvent enter(QPoint(30, 30), action, drag.mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(cell, &enter);
            QDropEvent drop(QPointF(30, 30), action, drag.mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(cell, &drop);
            return action;
        };
        const QPoint at = list->visualItemRect(item).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(3, 0)), list->viewport()->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        KXDevDrag::runner = nullptr;
    }

    // A File menu entry, chosen.
    void chooseFileEntry(const QString& text)
    {
        for (QAction* action : window->fileMenu->actions()) {
            if (action->text() == text) {
                ASSERT_TRUE(action->isEnabled()) << qPrintable(text);
                QElapsedTimer took;
                took.start();
                action->trigger();
                // The saves' times, for scripts/journey-timings.sh.
                if (text == QStringLiteral("&Save"))
                    std::fprintf(stderr, "journey timing: save %d %.1f ms\n", ++savesTimed,
                                 double(took.nsecsElapsed()) / 1e6);
                return;
            }
        }
        FAIL() << "no File entry " << qPrintable(text);
    }

    // Clicks the row, then opens the tree's context menu on it with the
    // mouse and picks entry.
    void treeCommand(QTreeWidgetItem* item, const QStringList& entry)
    {
        ASSERT_TRUE(item);
        CTreeDeviceListView* view = tree();
        view->scrollToItem(item);
        const QPoint at = view->visualItemRect(item).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(item->isSelected());
        // A window that shows while the menu is open, such as the
        // notification window with what the devices finished, closes the
        // menu before the pick: the user then opens it again.
        bool picked = false;
        for (int attempt = 0; attempt < 3 && !picked; ++attempt) {
            MenuPick pick(entry);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &event);
            picked = pick.picked;
            if (pick.missing)
                break;
        }
        EXPECT_TRUE(picked) << qPrintable(entry.join('|'));
    }

    void grab(QWidget* widget, const char* name) { EXPECT_TRUE(widget->grab().save(shots.filePath(name))); }

    static bool pump(const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        return waitFor(
            [&] {
                QCoreApplication::processEvents();
                return condition();
            },
            timeoutMs);
    }

    [[nodiscard]] quint32 statusOf(const QString& device) const
    {
        GUID id{};
        stringToGuid(device, id);
        return mainUnitStatus(window->eventList.get(), id);
    }

    // "<value type> <value>" with the value, a big-endian integer of its own
    // width, raised by step.
    static QString shiftedValue(const QString& typeAndValue, int step)
    {
        const QStringList parts = typeAndValue.split(QLatin1Char(' '));
        QByteArray bytes = QByteArray::fromHex(parts.value(1).toLatin1());
        quint64 value = 0;
        for (char byte : std::as_const(bytes))
            value = (value << 8) | quint8(byte);
        value += quint64(qint64(step));
        for (qsizetype i = bytes.size() - 1; i >= 0; --i, value >>= 8)
            bytes[i] = char(value & 0xFF);
        return parts.value(0) + QLatin1Char(' ') + QString::fromLatin1(bytes.toHex());
    }

    // The amplifier's window, once it shows: by a double click on the
    // device's label (a click, then the second press a double click, as the
    // system delivers them) or through the tree's Show menu.
    enum class Opening { DoubleClick, ShowMenu };
    QWidget* openEditor(const QString& device, Opening how)
    {
        ModalScript none;
        if (how == Opening::DoubleClick) {
            CTreeDeviceListView* view = tree();
            const QPoint at(view->header()->sectionViewportPosition(CTreeDeviceListView::LabelColumn)
                                + view->columnWidth(CTreeDeviceListView::LabelColumn) - 20,
                            view->visualItemRect(row(Kind::DeviceKind, device)).center().y());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            treeCommand(row(Kind::DeviceKind, device),
                        {QStringLiteral("&Show"), QStringLiteral("&Device Detail View")});
        }
        QWidget* editor = nullptr;
        EXPECT_TRUE(pump(
            [&] {
                editor = editorWindow();
                return editor != nullptr;
            },
            10000));
        EXPECT_EQ(none.seen, QStringList());
        if (editor)
            QCoreApplication::processEvents();
        return editor;
    }

    // How far a fader's knob stands from the fader's low end, in pixels, to
    // its near edge: the knob is the only light part of the fader; -1 when
    // none shows. A horizontal fader's low end is its left, a vertical one's
    // its bottom.
    static bool isVerticalFader(const QWidget* fader) { return fader->property("direction").toInt() == 0; }
    static int knobLeftOf(QWidget* fader)
    {
        const QImage image = fader->grab().toImage();
        const bool vertical = isVerticalFader(fader);
        const int length = vertical ? image.height() : image.width();
        for (int along = 0; along < length; ++along) {
            const QRgb pixel = vertical ? image.pixel(image.width() / 2, image.height() - 1 - along)
                                        : image.pixel(along, image.height() / 2);
            if (qGray(pixel) > 150)
                return along;
        }
        return -1;
    }
    // The point of the fader that far from its low end.
    static QPoint faderPoint(const QWidget* fader, int along)
    {
        return isVerticalFader(fader) ? QPoint(fader->width() / 2, fader->height() - 1 - along)
                                      : QPoint(along, fader->height() / 2);
    }

    // The shown window that holds the controls of an editor form.
    [[nodiscard]] static QWidget* editorWindow()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            const QList<QWidget*> inside = top->findChildren<QWidget*>();
            if (std::any_of(inside.cbegin(), inside.cend(),
                            [](const QWidget* w) { return qstrcmp(w->metaObject()->className(), "KXEFader") == 0; }))
                return top;
        }
        return nullptr;
    }

    [[nodiscard]] int ampsOf(const QString& device) const
    {
        KXStrInfo path(device);
        KXAmpData amps;
        if (!getDocRecords(window->eventList.get(), &DocGuid::Amplifier, path.record(), amps.list()))
            return -1;
        return int(amps.count());
    }

    // The Translator the document made finds the simulated device.
    void searchDevices()
    {
        KXComPtr<IKXTrans> trans;
        DocPath none(QString{});
        ASSERT_EQ(window->clientServices->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize),
                                              trans.putVoid()),
                  S_OK);
        ASSERT_TRUE(requestDiscovery(trans.get(), loopback(2)));
    }

    // Opens Synchronization from the Tools menu; inside runs while it shows.
    void synchronization(const std::function<void(SynchronizationDlg*)>& inside)
    {
        ModalScript script({expectDialog<SynchronizationDlg>([&](SynchronizationDlg* dialog) {
            inside(dialog);
            QTest::mouseClick(dialog->pushBtnClose, Qt::LeftButton);
        })});
        window->actionSynchronization->trigger();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Synchronization")});
    }

    // Takes the devices online from Tools > Synchronization in the dialog's
    // default direction, or "Tarnel -> Device" with toDevices; every one
    // gets online and no box opens. shot names the dialog's picture.
    void goOnline(const QStringList& devices, bool toDevices, const char* shot = nullptr)
    {
        const auto allAt = [&](quint32 status) {
            return std::all_of(devices.cbegin(), devices.cend(),
                               [&](const QString& device) { return statusOf(device) == status; });
        };
        synchronization([&](SynchronizationDlg* dialog) {
            if (toDevices)
                QTest::mouseClick(dialog->radioButtonAtoD, Qt::LeftButton);
            else
                EXPECT_TRUE(dialog->radioButtonDtoA->isChecked()) << "the default direction";
            ModalScript answers;
            answers.leaveAlone(dialog);
            QTest::mouseClick(dialog->pushBtnOnline, Qt::LeftButton);
            EXPECT_TRUE(pump([&] { return dialog->canClose() && allAt(3); })) << [&] {
                QStringList states;
                for (const QString& device : devices)
                    states << QString::number(statusOf(device));
                dialog->grab().save(shots.filePath(QStringLiteral("FailedOnline.png")));
                return states.join(QLatin1Char(',')).toStdString();
            }();
            EXPECT_EQ(answers.seen, QStringList());
            if (shot)
                grab(dialog, shot);
        });
        EXPECT_TRUE(window->pushBtnSync->property("online").toBool());
    }

    void goOffline(const QStringList& devices)
    {
        synchronization([&](SynchronizationDlg* dialog) {
            ModalScript answers({ModalScript::press(MyButton::Ok)});
            answers.leaveAlone(dialog);
            QTest::mouseClick(dialog->pushBtnOffline, Qt::LeftButton);
            EXPECT_TRUE(pump([&] {
                return dialog->canClose() && std::all_of(devices.cbegin(), devices.cend(), [&](const QString& device) {
                           return statusOf(device) == 1;
                       });
            }));
            EXPECT_EQ(answers.seen, QStringList{QStringLiteral("4:Going Offline.\nAre you sure?")});
        });
        EXPECT_FALSE(window->pushBtnSync->property("online").toBool());
    }

    // Moves the fader to the left by its knob with the mouse; the value text
    // beside it follows. The simulated device then holds the new value, and
    // only that one changed: its address, its value and the knob's new column.
    struct MovedFader {
        QString address;
        QString value;
        int knob = -1;
    };
    // A level starts at its default, "-INFINITY", with the knob at the foot
    // of the fader, where no move goes lower: it is first raised, by the
    // mouse as an operator would, to where a move shows in the fader's value.
    void liftIntoShownValues(QWidget* fader, QLabel* value, int device = 0)
    {
        if (!value->text().contains(QLatin1String("INFINITY")))
            return;
        const QMap<QString, QString> held = simulator.values(device);
        const int length = isVerticalFader(fader) ? fader->height() : fader->width();
        const QPoint grip = faderPoint(fader, knobLeftOf(fader) + 4);
        const QPoint high = faderPoint(fader, length * 85 / 100);
        QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(fader, high);
        QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, high);
        EXPECT_TRUE(pump([&] { return !value->text().contains(QLatin1String("INFINITY")); }))
            << qPrintable(value->text());
        // The device takes the value and the window settles on it.
        EXPECT_TRUE(pump([&] { return simulator.values(device) != held; }));
        int settled = -2;
        EXPECT_TRUE(pump([&] {
            const int knob = knobLeftOf(fader);
            return std::exchange(settled, knob) == knob;
        }));
    }

    void moveFaderLeft(QWidget* fader, MovedFader& out, int device = 0)
    {
        auto* value = fader->window()->findChild<QLabel*>(QLatin1String(kJourneyFader) + "_value");
        ASSERT_TRUE(value);
        liftIntoShownValues(fader, value, device);
        const QString shownBefore = value->text();
        EXPECT_FALSE(shownBefore.isEmpty());
        const int before = knobLeftOf(fader);
        ASSERT_GE(before, 30);
        const QMap<QString, QString> held = simulator.values(device);
        const QPoint grip = faderPoint(fader, before + 4);
        const QPoint lower = faderPoint(fader, before + 4 - 30);
        QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(fader, lower);
        QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, lower);
        QCoreApplication::processEvents();
        out.knob = knobLeftOf(fader);
        EXPECT_LT(out.knob, before - 10);
        EXPECT_NE(value->text(), shownBefore);
        QMap<QString, QString> now;
        EXPECT_TRUE(pump([&] {
            now = simulator.values(device);
            return now != held;
        }));
        QStringList changed;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (held.value(it.key()) != it.value())
                changed << it.key();
        }
        ASSERT_EQ(changed.size(), 1) << qPrintable(changed.join(QLatin1Char(',')));
        out.address = changed.first();
        out.value = now.value(out.address);
    }

    // The simulator's two devices (IDs 1 and 2), once the search has found
    // them for the project and they are present.
    void waitForFoundDevices(QStringList& devices)
    {
        ASSERT_TRUE(pump([&] {
            devices = QStringList{deviceWithId(1), deviceWithId(2)};
            return std::all_of(devices.cbegin(), devices.cend(),
                               [&](const QString& device) { return !device.isEmpty() && statusOf(device) == 1; });
        }));
    }

    // The path of the document's device with this ID.
    [[nodiscard]] QString deviceWithId(int id) const
    {
        for (const DocumentDevice& device : documentDevices(window->eventList.get())) {
            if (device.no == id)
                return guidToString(device.id);
        }
        return {};
    }

    // Whether the program counts the project as modified, as its title's "*"
    // and the question before New and Open do.
    [[nodiscard]] bool projectModified() const
    {
        KXDwordInfo modified;
        EXPECT_EQ(window->clientServices->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), modified.record()),
                  S_OK);
        return modified.record()->value != 0;
    }

    // The label the document holds for the device at this path.
    [[nodiscard]] QString labelOf(const QString& device) const
    {
        for (const DocumentDevice& held : documentDevices(window->eventList.get())) {
            if (guidToString(held.id) == device)
                return held.label;
        }
        return {};
    }

    SimulatorProcess simulator;
    // How many devices the simulator plays (IDs 1, 2, ...).
    int simulatorCount = 1;
    // The model each device plays, the last one for the devices after it.
    QStringList simulatorModels{kJourneyModel};
    // Further options of the simulator.
    QStringList simulatorOptions;
    std::unique_ptr<JourneyWindow> window;
    QVariant savedVersion;
    QDir shots;
    QString shows;
    int savesTimed = 0;
};
