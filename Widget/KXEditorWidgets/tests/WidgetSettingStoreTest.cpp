/*
 * Runs the one shared WidgetSettingStore against real files in temporary folders. A test writes
 * file.xml, registers a client, has setFolder read the file and then checks single values. When
 * the last client unregisters, the store ends and writes its values back, which some tests read
 * from disk. Since the store is shared by the whole process, each test has to release its clients,
 * or its values would still be there for the next one.
 */
#include "SafeXml.h"
#include "WidgetSettingStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

namespace {

// ASSERT_TRUE needs a function returning void and leaves only this helper, so the calling test
// goes on after a failed open. The bytes reach the disk when file is destroyed on return.
void writeSettingFile(const QTemporaryDir& dir, const QByteArray& text)
{
    QFile file(dir.filePath("file.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A file that is absent or cannot be opened gives an empty array, so the caller's comparison
// reports the failure.
QByteArray readSettingFile(const QTemporaryDir& dir)
{
    QFile file(dir.filePath("file.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One client holding the store for the test's length.
struct StoreClient {
    QObject client;
    WidgetSettingStore* store;
    StoreClient() : store(WidgetSettingStore::instance()) { store->registerClient(&client); }
    // If this is the only client, the store ends here and writes its file. Tests declare their
    // folder before the StoreClient, so the folder still exists at that moment.
    ~StoreClient() { WidgetSettingStore::unregisterClient(&client); }
};

} // namespace

// The root's name does not matter. Skipped are a value without an id, an element other than value,
// a class without a name and a value outside a class. The file has no encoding declaration, and
// its single byte e9 must arrive as the same character as the UTF-8 pair c3 a9.
TEST(WidgetSettingStore, ReadsWhatFitsTheFormatAndTheLaterIdWins)
{
    QTemporaryDir dir;
    writeSettingFile(dir, "<Anything>"
                          " <class name=\"KXEMeterTypeMenu\">"
                          "  <value id=\"g/1\">2</value>"
                          "  <value id=\"g/1\">3</value>"
                          "  <value>9</value>"
                          "  <other id=\"g/2\">9</other>"
                          "  <value id=\"g/3\">caf\xe9</value>"
                          " </class>"
                          " <class><value id=\"lost\">1</value></class>"
                          " <value id=\"top\">1</value>"
                          "</Anything>");
    StoreClient c;
    // False does not mean that reading failed, as the values below were read. The tests see true
    // only when the folder is already the current one.
    EXPECT_FALSE(c.store->setFolder(dir.path()));
    EXPECT_EQ(c.store->value("KXEMeterTypeMenu", "g/1"), "3");
    EXPECT_TRUE(c.store->value("KXEMeterTypeMenu", "g/2").isNull());
    EXPECT_EQ(c.store->value("KXEMeterTypeMenu", "g/3"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_TRUE(c.store->value("", "lost").isNull());
    EXPECT_TRUE(c.store->value("KXEMeterTypeMenu", "top").isNull());
    EXPECT_TRUE(c.store->value("Nobody", "g/1").isNull());
}

TEST(WidgetSettingStore, TheSameFolderIsNotReadAgain)
{
    QTemporaryDir dir;
    writeSettingFile(dir, "<WidgetSettings><class name=\"C\"><value id=\"k\">1</value></class></WidgetSettings>");
    StoreClient c;
    EXPECT_FALSE(c.store->setFolder(dir.path()));
    // The changed value makes a second read visible: it would give "2" where "1" is expected.
    writeSettingFile(dir, "<WidgetSettings><class name=\"C\"><value id=\"k\">2</value></class></WidgetSettings>");
    EXPECT_TRUE(c.store->setFolder(dir.path()));
    EXPECT_EQ(c.store->value("C", "k"), "1");
    // A malformed file in another folder leaves the values as they are.
    QTemporaryDir other;
    writeSettingFile(other, "<WidgetSettings><class");
    EXPECT_FALSE(c.store->setFolder(other.path()));
    EXPECT_EQ(c.store->value("C", "k"), "1");
}

TEST(WidgetSettingStore, TwoClientsWriteOnceWithBothKeysAndTheOldOnes)
{
    QTemporaryDir dir;
    writeSettingFile(dir, "<WidgetSettings><class name=\"B\"><value id=\"old\">x</value></class></WidgetSettings>");
    QObject first;
    QObject second;
    WidgetSettingStore* store = WidgetSettingStore::instance();
    store->registerClient(&first);
    // A repeated registration counts once: a single unregisterClient for first and one for second
    // are enough to end the store.
    store->registerClient(&first);
    WidgetSettingStore::instance()->registerClient(&second);
    store->setFolder(dir.path());
    store->setValue("KXEMeterTypeMenu", "g/2", "1");
    store->setValue("A", "k", "caf\xc3\xa9");
    WidgetSettingStore::unregisterClient(&first);
    ASSERT_EQ(WidgetSettingStore::existingInstance(), store);
    EXPECT_EQ(readSettingFile(dir).count("old"), 1) << "written before the last client left";
    store->setValue("KXEMeterTypeMenu", "g/1", "4");
    WidgetSettingStore::unregisterClient(&second);
    EXPECT_EQ(WidgetSettingStore::existingInstance(), nullptr);
    // Classes and ids come out sorted, so g/1 precedes g/2 although g/2 was set first. The text
    // set as UTF-8 is written as the single byte e9, and "old" survives because setFolder read it
    // before the write.
    EXPECT_EQ(readSettingFile(dir), QByteArray("<WidgetSettings>\n"
                                               " <class name=\"A\">\n"
                                               "  <value id=\"k\">caf\xe9</value>\n"
                                               " </class>\n"
                                               " <class name=\"B\">\n"
                                               "  <value id=\"old\">x</value>\n"
                                               " </class>\n"
                                               " <class name=\"KXEMeterTypeMenu\">\n"
                                               "  <value id=\"g/1\">4</value>\n"
                                               "  <value id=\"g/2\">1</value>\n"
                                               " </class>\n"
                                               "</WidgetSettings>\n"));
    // A later client starts a new, empty store that reads the file again.
    StoreClient c;
    EXPECT_TRUE(c.store->value("B", "old").isNull());
    c.store->setFolder(dir.path());
    EXPECT_EQ(c.store->value("B", "old"), "x");
}

TEST(WidgetSettingStore, WithoutAFolderOrAWritableFileNothingIsWrittenAndAFailureIsReported)
{
    // A null folder joined with "/file.xml" would name this path, so the check below only means
    // something if no such file was there before.
    if (QFile::exists("/file.xml"))
        GTEST_SKIP() << "the file-system root already holds a file.xml";
    {
        // The inner scope ends the store, so a write would have happened before the file is looked
        // for.
        StoreClient c;
        c.store->setValue("C", "k", "1");
        EXPECT_TRUE(c.store->folder().isNull());
    }
    EXPECT_FALSE(QFile::exists("/file.xml"));

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("file.xml")); // a folder where the file would go
    QString warning;
    // A message handler is a plain function pointer, so the lambda cannot capture and reaches the
    // local string through this static. The pointer is assigned separately because a static's
    // initializer runs only once, which would leave it dangling if the test were repeated in one
    // process.
    static QString* s_warning = nullptr;
    s_warning = &warning;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                *s_warning = text;
        });
    {
        StoreClient c;
        c.store->setFolder(dir.path());
        c.store->setValue("C", "k", "1");
    }
    // Restored only after the scope above has closed, because the warning comes when the store
    // ends and tries to write.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warning.startsWith("Widget settings not saved to " + dir.filePath("file.xml")))
        << warning.toStdString();
}

// A settings file nested past what settings hold reads as none.
TEST(WidgetSettingStore, AFileBeyondTheLimitsOfSettingsReadsAsNone)
{
    QTemporaryDir dir;
    const int depth = smallXmlLimits.depth;
    // The nested elements sit inside the root, so they reach a depth of depth + 1. The well-formed
    // class stands before them to show that values already passed are dropped too.
    writeSettingFile(dir, "<WidgetSettings><class name=\"K\"><value id=\"g\">2</value></class>"
                              + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth)
                              + "</WidgetSettings>");
    StoreClient c;
    static_cast<void>(c.store->setFolder(dir.path()));
    EXPECT_EQ(c.store->value(QStringLiteral("K"), QStringLiteral("g")), QString());
}
