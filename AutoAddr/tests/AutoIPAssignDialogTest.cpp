// The dialog as the user meets it: its controls by template id, typing and
// leaving fields, the four buttons and what they report.
#include "AutoAddrTestSupport.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

class AutoIPAssignDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = makeAssigner(&object);
        ASSERT_TRUE(server);
        dialog = object->dialog();
        ASSERT_EQ(server->SetCallback(&callback), S_OK);
    }

    template <class T = QLineEdit>
    T* control(int id) const
    {
        return dialog->findChild<T*>(QString::number(id));
    }

    void showActive()
    {
        server->ShowDialog(1);
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(dialog->isActiveWindow());
    }

    // Outlives the server, which gives its references back when it goes.
    RecordingCallback callback;
    CAutoAssigner* object = nullptr;
    KXComPtr<IIPAdrsAssign> server;
    CAutoIPAssignDialog* dialog = nullptr;
};

TEST_F(AutoIPAssignDialogTest, TheTemplatesControlsAnswerToTheirIds)
{
    // The form is built when the dialog first shows.
    EXPECT_FALSE(control<QComboBox>(1000));
    server->ShowDialog(1);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Auto IP Address Assigner"));
    EXPECT_EQ(dialog->size(), QSize(431, 317));
    const int editable[] = {1001, 1002, 1003, 1004, 1022};
    const int readOnly[] = {1006, 1007, 1008, 1009, 1019, 1020, 1021};
    for (int id : editable) {
        ASSERT_TRUE(control(id)) << id;
        EXPECT_FALSE(control(id)->isReadOnly()) << id;
        EXPECT_EQ(control(id)->alignment(), Qt::AlignCenter) << id;
    }
    for (int id : readOnly) {
        ASSERT_TRUE(control(id)) << id;
        EXPECT_TRUE(control(id)->isReadOnly()) << id;
    }
    const std::pair<int, const char*> buttons[] = {{1015, "Fixed"}, {1016, "Reset"}, {1017, "Start"}, {1018, "Quit"}};
    for (const auto& [id, text] : buttons) {
        ASSERT_TRUE(control<QPushButton>(id)) << id;
        EXPECT_EQ(control<QPushButton>(id)->text(), QString::fromLatin1(text));
    }
    ASSERT_TRUE(control<QProgressBar>(1026));
    auto* nics = control<QComboBox>(1000);
    ASSERT_TRUE(nics);
    ASSERT_EQ(nics->count(), 3);
    EXPECT_EQ(nics->itemText(1), QStringLiteral("Wired adapter"));
    EXPECT_EQ(nics->currentIndex(), 0);
    // Adapter 0, 127.0.0.1, is corrected like a typed 127: 126.0.0.1.
    EXPECT_EQ(control(1001)->text(), QStringLiteral("126"));
    EXPECT_EQ(control(1006)->text(), QStringLiteral("255"));
    EXPECT_EQ(control(1009)->text(), QStringLiteral("0"));

    server->SelectAdapter(1);
    EXPECT_EQ(nics->currentIndex(), 1);
    const std::pair<int, const char*> loaded[] = {{1001, "192"}, {1002, "168"}, {1003, "0"},   {1004, "1"},
                                                  {1022, "253"}, {1019, "192"}, {1020, "168"}, {1021, "0"},
                                                  {1006, "255"}, {1007, "255"}, {1008, "255"}, {1009, "0"}};
    for (const auto& [id, text] : loaded)
        EXPECT_EQ(control(id)->text(), QString::fromLatin1(text)) << id;

    const QString shots = QString::fromUtf8(AUTOADDR_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    EXPECT_TRUE(dialog->grab().save(shots + QStringLiteral("/AutoIPAssignDialog.png")));
}

// What the server was told before the form existed is what the form shows,
// and what the user picks in it is what the server answers.
TEST_F(AutoIPAssignDialogTest, TheFormShowsTheSelectionMadeBeforeItAndTheServerFollowsTheList)
{
    server->SelectAdapter(1);
    LONG selected = -1;
    char16_t name[ipAdapterNameBytes / 2] = {};
    DWORD ip = 0;
    ASSERT_EQ(server->GetAdapterInfo(&selected, name, &ip, nullptr, nullptr), S_OK);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("Wired adapter"));
    EXPECT_EQ(ip, 0xC0A80005u);

    server->ShowDialog(1);
    auto* nics = control<QComboBox>(1000);
    ASSERT_TRUE(nics);
    EXPECT_EQ(nics->currentIndex(), 1);
    EXPECT_EQ(control(1001)->text(), QStringLiteral("192"));
    EXPECT_EQ(control(1004)->text(), QStringLiteral("1"));

    nics->setCurrentIndex(0);
    emit nics->activated(0);
    ASSERT_EQ(server->GetAdapterInfo(&selected, name, &ip, nullptr, nullptr), S_OK);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("lo"));
    EXPECT_EQ(ip, 0x7F000001u);
}

TEST_F(AutoIPAssignDialogTest, TypingAndLeavingFieldsRunsTheirRules)
{
    server->SelectAdapter(1);
    showActive();
    QLineEdit* first = control(1001);
    first->setFocus();
    first->selectAll();
    QTest::keyClicks(first, "10.");
    EXPECT_EQ(first->text(), QStringLiteral("10"));
    EXPECT_EQ(control(1019)->text(), QStringLiteral("10"));
    EXPECT_EQ(QApplication::focusWidget(), control(1002));
    EXPECT_EQ(control(1002)->selectedText(), QStringLiteral("168"));

    QLineEdit* end = control(1022);
    end->setFocus();
    end->selectAll();
    QTest::keyClick(end, Qt::Key_Delete);
    EXPECT_TRUE(end->text().isEmpty());
    // Leaving the empty end copies the fourth octet.
    control(1004)->setFocus();
    EXPECT_EQ(end->text(), QStringLiteral("1"));

    // What is typed into the NIC list's edit field adds no adapter.
    auto* nics = control<QComboBox>(1000);
    nics->setFocus();
    QTest::keyClicks(nics->lineEdit(), "eth9");
    QTest::keyClick(nics->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(nics->count(), 3);
    EXPECT_EQ(nics->currentIndex(), 1);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(AutoIPAssignDialogTest, TheButtonsReportTheirCodes)
{
    showActive();
    control<QPushButton>(1015)->click();
    control<QPushButton>(1016)->click();
    EXPECT_EQ(callback.codes, (QList<LONG>{0, 1}));

    control<QPushButton>(1017)->click();
    EXPECT_EQ(callback.codes.last(), 2);
    EXPECT_FALSE(control<QComboBox>(1000)->isEnabled());
    for (int id : AddressFieldEditor::fields())
        EXPECT_FALSE(control(id)->isEnabled()) << id;

    control<QPushButton>(1018)->click();
    EXPECT_EQ(callback.codes.last(), 3);
    EXPECT_FALSE(dialog->isVisible());
    // Hidden, not gone: the service's state stays.
    EXPECT_EQ(object->dialog(), dialog);
    EXPECT_EQ(server->ShowDialog(1), S_OK);
}

TEST_F(AutoIPAssignDialogTest, ACallbackMayLetTheServerGoWhileItIsTold)
{
    callback.onButton = [this](LONG) { server.reset(); };
    QPointer<CAutoIPAssignDialog> held(dialog);
    server->ShowDialog(1);
    control<QPushButton>(1015)->click();
    EXPECT_FALSE(server);
    // The dialog goes once the report returned, and with it the library's lock.
    EXPECT_TRUE(held);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(held);
    EXPECT_EQ(CAutoAssigner::serverCounts().canUnloadNow(), S_OK);
}

// Adapters come and go while the program runs (a simulator's adapter appears
// after the start): each count the client asks for reads the tables again,
// the selected adapter stays selected where it moved to, and a form already
// made lists what is there now.
TEST(AutoIPAssignDialogAdapters, EachCountReadsTheTablesAgainAndKeepsTheSelection)
{
    NetworkTables now = fixtureTables();
    now.interfaces.removeLast();
    CAutoAssigner* object = nullptr;
    KXComPtr<IIPAdrsAssign> server = makeAssignerOver([&now] { return now; }, &object);
    ASSERT_TRUE(server);
    CAutoIPAssignDialog* dialog = object->dialog();
    server->ShowDialog(1);
    auto* nics = dialog->findChild<QComboBox*>(QStringLiteral("1000"));
    ASSERT_TRUE(nics);
    LONG count = 0;
    ASSERT_EQ(server->GetAdapterCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(server->SelectAdapter(1), S_OK);

    // A new adapter ahead of the selected one.
    const NetworkTables before = now;
    now.interfaces.prepend({7, 6, QByteArray("\x02\x00\x00\x00\x00\x07", 6), QStringLiteral("tarnelsim"),
                            QStringLiteral("tarnelsim")});
    now.addresses.prepend({fixtureAddress(0xA9FE6401), 7, fixtureAddress(0xFFFF0000)});
    ASSERT_EQ(server->GetAdapterCount(&count), S_OK);
    EXPECT_EQ(count, 4);
    LONG selected = -1;
    char16_t name[ipAdapterNameBytes / 2] = {};
    DWORD ip = 0;
    ASSERT_EQ(server->GetAdapterInfo(&selected, name, &ip, nullptr, nullptr), S_OK);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("Wired adapter"));
    EXPECT_EQ(ip, 0xC0A80005u);
    ASSERT_EQ(nics->count(), 4);
    EXPECT_EQ(nics->itemText(0), QStringLiteral("tarnelsim"));
    EXPECT_EQ(nics->currentIndex(), 2);
    ASSERT_EQ(server->SelectAdapter(0), S_OK);
    ASSERT_EQ(server->GetAdapterInfo(&selected, name, &ip, nullptr, nullptr), S_OK);
    EXPECT_EQ(ip, 0xA9FE6401u);

    // It goes again: the selection it had goes with it.
    now = before;
    ASSERT_EQ(server->GetAdapterCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(nics->count(), 3);
    ASSERT_EQ(server->GetAdapterInfo(&selected, name, &ip, nullptr, nullptr), S_OK);
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(nics->currentIndex(), -1);
}
