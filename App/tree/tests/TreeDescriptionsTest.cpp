// The device-model description tables of CTreeModel, read from an authored
// "Devices" folder written per test and from the shipped one.
#include "TreeModel.h"

#include <TestPaths.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Wraps the elements in the XML declaration and the DeviceDescription root. Files with another
// root, such as VersionFile or UIType, give no entry in the tests below, so a body written without
// this wrapper would not do as a description.
QByteArray description(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n" + body + "</DeviceDescription>\n";
}

// An application folder of the test's own, as TARNEL_APPDIR while it lives.
class AppFolder {
public:
    // Without withDevices the variable names a folder that has no "Devices" in it. write() needs
    // that folder and fails its check in this case.
    explicit AppFolder(bool withDevices = true)
    {
        if (withDevices)
            QDir().mkpath(devices());
        // The variable belongs to the whole process, and the destructor removes it rather than
        // restoring an earlier value. Two AppFolder objects must therefore not overlap, and a
        // model has to be constructed while its folder lives.
        qputenv("TARNEL_APPDIR", QFile::encodeName(m_dir.path()));
    }
    ~AppFolder() { qunsetenv("TARNEL_APPDIR"); }
    AppFolder(const AppFolder&) = delete;
    AppFolder& operator=(const AppFolder&) = delete;

    [[nodiscard]] QString devices() const { return m_dir.path() + QStringLiteral("/Devices"); }
    // The file is closed when the function returns, so its content is complete on disk for a model
    // constructed afterwards. A failed open is fatal only inside this function; the calling test
    // goes on.
    void write(const QString& name, const QByteArray& content) const
    {
        QFile file(devices() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(name);
        file.write(content);
    }

private:
    QTemporaryDir m_dir;
};

// Collects the warnings of the tree model's category while it lives.
class TreeWarnings {
public:
    // Qt takes a plain function as message handler, which is why the messages are collected in a
    // static list. It is cleared here so that a test does not see the warnings of an earlier one;
    // for the same reason only one collector may live at a time.
    TreeWarnings()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&TreeWarnings::handle);
    }
    // Puts back the handler that was active before, so later messages take their usual way again.
    ~TreeWarnings() { qInstallMessageHandler(m_previous); }
    TreeWarnings(const TreeWarnings&) = delete;
    TreeWarnings& operator=(const TreeWarnings&) = delete;

    [[nodiscard]] static const QStringList& messages() { return s_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Messages of other types or categories are dropped, not passed on to the previous
        // handler, so they do not show up while a collector lives.
        if (type == QtWarningMsg && QByteArray(context.category) == "tarnel.app.tree")
            s_messages.append(text);
    }

    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

// True when the model has no entry in any table that every description fills.
bool hasNoEntry(const CTreeModel& model, const QString& name)
{
    // The text is only a target for the lookups and is not looked at. lookupText is the strongest
    // of the four: a model without flag, channels or series still has an ID range, as "0/255" for
    // "Plain-D", while numberValue returns 0 both for no entry and for no channels.
    QString out;
    return !model.boolValue(name) && !model.lookupText(name, out) && model.numberValue(name) == 0
           && !model.lookupString(name, out);
}

// A slave amplifier with two channels' labels on three channels, slots listed
// out of label order with a repeated label, and memories whose labels differ
// only in case or whose storage is not "scn".
const QByteArray ampDescription =
    description("<Dev model=\"Amp1\" type=\"Slave\" ch=\"3\" series=\"S1\"/>\n"
                "<Master type=\"Hub\"/>\n"
                "<Mem id=\"1\" storage=\"scn\" label=\"Amp Control\"/>\n"
                "<Mem id=\"2\" storage=\"dev\" label=\"Signal Path\"/>\n"
                "<Mem id=\"3\" storage=\"scn\" label=\"amp control\"/>\n"
                "<Slot label=\"B\" type=\"removal\" mem=\"3\" uid=\"2\" reg=\"20\"/>\n"
                "<Slot label=\"A\" type=\"fixed\" mem=\"3\" uid=\"9\" reg=\"90\"/>\n"
                "<Slot label=\"A\" type=\"removal\" mem=\"3\" uid=\"1\" reg=\"10\"/>\n"
                "<Slot label=\"C\" type=\"Removal\" mem=\"3\" uid=\"3\" reg=\"30\"/>\n"
                "<Prm id=\"ampSetupLabel\" mem=\"16\" address=\"1/1/0/0/0/0\"/>\n"
                "<Prm id=\"ampSetupChLabel\" mem=\"16\" address=\"1/11/0/0/0/0\" label=\"CH1/CH2/CH3\"/>\n");

// A master whose two "Slave" elements of one type give that ID space's range.
const QByteArray hubDescription = description("<Dev model=\"Hub\" type=\"Master\" ch=\"0\" series=\"H\"/>\n"
                                              "<Slave type=\"Hub\" label=\"first\" idmin=\"1\" idmax=\"8\"/>\n"
                                              "<Slave type=\"Hub\" label=\"second\" idmin=\"2\" idmax=\"16\"/>\n");

} // namespace

// Both files are written before the model is constructed, because the constructor reads the
// folder. Amp1 names Hub as its master, so part of its result comes from the other file.
TEST(TreeDescriptions, ReadsTheTablesOfAnAmplifierAndItsMaster)
{
    AppFolder app;
    app.write(QStringLiteral("Amp1"), ampDescription);
    app.write(QStringLiteral("Hub"), hubDescription);
    const CTreeModel model;

    EXPECT_EQ(model.numberValue(QStringLiteral("Amp1")), 3);
    QString text;
    ASSERT_TRUE(model.lookupString(QStringLiteral("Amp1"), text));
    EXPECT_EQ(text, QStringLiteral("S1"));
    EXPECT_TRUE(model.boolValue(QStringLiteral("Amp1")));

    // The result is the memory and address of the "ampSetupChLabel" element joined by a slash:
    // "16" and "1/11/0/0/0/0". The "5" of the query does not appear in it.
    EXPECT_EQ(model.labelParameterOf(QStringLiteral("Amp1/5")), QStringLiteral("16/1/11/0/0/0/0"));
    // The path matches although it has 3 where the filed address has 0 after "1/11". Changing the
    // 11 to 12 breaks the match, and so does "4" in place of "5" as second argument. Hub has no
    // "Prm" element, so its filed parameter is empty and this path does not match it.
    EXPECT_TRUE(model.isLabelParameter(QStringLiteral("Amp1/16/1/11/3/0/0/0"), QStringLiteral("5")));
    EXPECT_FALSE(model.isLabelParameter(QStringLiteral("Amp1/16/1/11/3/0/0/0"), QStringLiteral("4")));
    EXPECT_FALSE(model.isLabelParameter(QStringLiteral("Amp1/16/1/12/3/0/0/0"), QStringLiteral("5")));
    EXPECT_FALSE(model.isLabelParameter(QStringLiteral("Hub/16/1/11/3/0/0/0"), QStringLiteral("5")));

    // Number 0 gives the whole label text, and 1 to 3 give its parts between the slashes. Numbers
    // past the last part and negative ones give an empty text.
    const struct {
        int n;
        const char* label;
    } labels[] = {{0, "CH1/CH2/CH3"}, {1, "CH1"}, {2, "CH2"}, {3, "CH3"}, {4, ""}, {-1, ""}};
    for (const auto& c : labels) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(model.nameOf(QStringLiteral("Amp1"), c.n), QString::fromUtf8(c.label));
    }
    EXPECT_TRUE(model.nameOf(QStringLiteral("Nobody"), 0).isEmpty());

    // Label order, the later "A" replacing the earlier one; "Removal" is not "removal".
    EXPECT_EQ(model.stringList(QStringLiteral("Amp1")), (QStringList{QStringLiteral("3/1"), QStringLiteral("3/2")}));
    // The list entries are the "mem" and "uid" of a slot: "3/1" is the later "A" and "3/2" is "B",
    // although "B" stands first in the file. The preset text makes it visible whether a lookup
    // wrote to its output.
    text = QStringLiteral("untouched");
    ASSERT_TRUE(model.slotRegister(QStringLiteral("Amp1"), QStringLiteral("3/1"), text));
    EXPECT_EQ(text, QStringLiteral("10"));
    text = QStringLiteral("untouched");
    // Uid 9 is the replaced "A" and uid 3 the slot typed "Removal". Neither is filed, and a failed
    // lookup leaves the output as it was.
    EXPECT_FALSE(model.slotRegister(QStringLiteral("Amp1"), QStringLiteral("3/9"), text));
    EXPECT_FALSE(model.slotRegister(QStringLiteral("Amp1"), QStringLiteral("3/3"), text));
    EXPECT_EQ(text, QStringLiteral("untouched"));
    EXPECT_TRUE(model.stringList(QStringLiteral("Hub")).isEmpty());

    // The slave shares its master's ID space; the later "Slave" of a type wins.
    ASSERT_TRUE(model.lookupText(QStringLiteral("Amp1"), text));
    // The text is "idmin" and "idmax" joined by a slash. Hub's second "Slave" element gives 2 and
    // 16; the first would have given "1/8".
    EXPECT_EQ(text, QStringLiteral("2/16"));
    // The master itself names no master: a space of its own with the default range.
    ASSERT_TRUE(model.lookupText(QStringLiteral("Hub"), text));
    EXPECT_EQ(text, QStringLiteral("0/255"));

    // Only a "scn" memory counts outside the RLQ series, and labels compare exactly.
    EXPECT_TRUE(model.inFirstSet(QStringLiteral("Amp1")));
    // The "Signal Path" memory of Amp1 has storage "dev" and so does not count. The first set
    // rests on memory 1 alone, since "amp control" of memory 3 is a different label.
    EXPECT_FALSE(model.inSecondSet(QStringLiteral("Amp1")));
    EXPECT_FALSE(model.inFirstSet(QStringLiteral("Hub")));
}

// Three situations are told apart: a description without any "Prm", one with unrelated "Prm"
// elements, and, in the amplifier test above, one with the label elements themselves.
TEST(TreeDescriptions, ParameterElementsDecideLabelEntriesAndFlags)
{
    AppFolder app;
    app.write(QStringLiteral("NoPrm"), description("<Dev model=\"NoPrm\" ch=\"x\"/>\n"));
    app.write(QStringLiteral("OtherPrm"), description("<Dev model=\"OtherPrm\"/>\n<Prm id=\"foo\" mem=\"1\"/>\n"));
    const CTreeModel model;

    // No "Prm" at all: flagged, and filed with an empty label parameter.
    EXPECT_TRUE(model.boolValue(QStringLiteral("NoPrm")));
    EXPECT_TRUE(model.labelParameterOf(QStringLiteral("NoPrm/5")).isEmpty());
    EXPECT_TRUE(model.nameOf(QStringLiteral("NoPrm"), 1).isEmpty());
    // The path has nothing after the model name, which equals the empty parameter filed for NoPrm.
    // The same query for OtherPrm fails below because nothing is filed there.
    EXPECT_TRUE(model.isLabelParameter(QStringLiteral("NoPrm"), QStringLiteral("5")));
    EXPECT_EQ(model.numberValue(QStringLiteral("NoPrm")), 0) << "\"x\" is no channel count";

    // Other "Prm" elements only: neither flag nor label parameter.
    EXPECT_FALSE(model.boolValue(QStringLiteral("OtherPrm")));
    EXPECT_FALSE(model.isLabelParameter(QStringLiteral("OtherPrm"), QStringLiteral("5")));
    QString series;
    // The "Dev" element has no series attribute, and the lookup reports this by returning false.
    EXPECT_FALSE(model.lookupString(QStringLiteral("OtherPrm"), series));
}

TEST(TreeDescriptions, ModelsWithoutMasterGetTheDefaultIdRanges)
{
    // The name decides the range. "RLQ" may stand anywhere in it but must be in capitals: "XRLQ4"
    // gets 1/127 and "rlq4-D" only the default 0/255. The ending "-D" raises the upper limit to
    // 255 for the RLQ names, while "Plain-D" gains nothing from it.
    const struct {
        const char* name;
        const char* range;
        bool ampControl;
        bool signalPath;
    } cases[] = {
        {"RLQ8-D", "1/255", true, true},
        {"XRLQ4", "1/127", true, true},
        {"rlq4-D", "0/255", false, false},
        {"Plain-D", "0/255", false, false},
    };
    AppFolder app;
    // Outside the RLQ series only "scn" memories count, so the plain models list none.
    const QByteArray body = description("<Dev type=\"Slave\" ch=\"4\"/>\n"
                                        "<Mem id=\"1\" storage=\"dev\" label=\"Amp Control\"/>\n"
                                        "<Mem id=\"2\" storage=\"dev\" label=\"Signal Path\"/>\n"
                                        "<Mem id=\"3\" storage=\"dev\" label=\"Signal Path\"/>\n");
    // The four files have the same content, so differing results can only come from their names.
    // The "Dev" element names no model either, which shows that the entries are filed under the
    // file name.
    for (const auto& c : cases)
        app.write(QString::fromUtf8(c.name), body);
    const CTreeModel model;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        QString range;
        ASSERT_TRUE(model.lookupText(name, range));
        EXPECT_EQ(range, QString::fromUtf8(c.range));
        EXPECT_EQ(model.inFirstSet(name), c.ampControl);
        EXPECT_EQ(model.inSecondSet(name), c.signalPath);
    }
}

// Damaged files are reported and skipped, files of another kind are skipped silently, and neither
// keeps the good descriptions in the same folder from loading.
TEST(TreeDescriptions, DamagedAndForeignFilesGiveNoEntryAndTheOthersLoad)
{
    AppFolder app;
    app.write(QStringLiteral("Amp1"), ampDescription);
    // Half of a description ends before its root element is closed, so it is not well-formed XML.
    // It gives no entry at all, although its first elements would be readable.
    app.write(QStringLiteral("Broken"), ampDescription.left(ampDescription.size() / 2));
    app.write(QStringLiteral("Empty"), QByteArray());
    app.write(QStringLiteral("Hub"), hubDescription);
    // This file and the next are well-formed but have other root elements. They count as foreign,
    // not as damaged, and cause no warning.
    app.write(QStringLiteral("Amp1_VerDesc"), "<VersionFile type=\"Amp1\"><firm/></VersionFile>\n");
    app.write(QStringLiteral("UIType1"), "<UIType><PrmType/></UIType>\n");
    // The content is a valid description, so only the leading dot of the name keeps it out.
    app.write(QStringLiteral(".Hidden"), ampDescription);
    ASSERT_TRUE(QDir(app.devices()).mkpath(QStringLiteral("Presets")));
    {
        // A valid description one level down must not be found, as the folder is not searched
        // recursively. The braces close the file before the model reads the folder.
        QFile inFolder(app.devices() + QStringLiteral("/Presets/Amp2"));
        ASSERT_TRUE(inFolder.open(QIODevice::WriteOnly));
        inFolder.write(ampDescription);
    }
    // Installed before the model is constructed, because the warnings are given while it loads.
    TreeWarnings warnings;
    const CTreeModel model;

    for (const char* name : {"Broken", "Empty", "Amp1_VerDesc", "UIType1", ".Hidden", "Presets", "Amp2"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(hasNoEntry(model, QString::fromUtf8(name)));
    }
    // The range 2/16 needs Hub as well as Amp1, so this covers both good files.
    EXPECT_EQ(model.numberValue(QStringLiteral("Amp1")), 3);
    QString range;
    ASSERT_TRUE(model.lookupText(QStringLiteral("Amp1"), range));
    EXPECT_EQ(range, QStringLiteral("2/16"));

    // Exactly two warnings means that the foreign, hidden and nested entries gave none. The check
    // is fatal because at() below needs both messages, which are expected in name order.
    ASSERT_EQ(warnings.messages().size(), 2) << qPrintable(warnings.messages().join(QLatin1Char('\n')));
    EXPECT_TRUE(warnings.messages().at(0).contains(QLatin1String("\"Broken\"")));
    EXPECT_TRUE(warnings.messages().at(1).contains(QLatin1String("\"Empty\"")));
}

TEST(TreeDescriptions, MissingOrEmptyFolderGivesEmptyTables)
{
    // False leaves out the "Devices" folder, true creates it without files; the model answers the
    // same in both cases. The folder object lives inside the loop, so each round sets the variable
    // for itself.
    for (const bool withDevices : {false, true}) {
        SCOPED_TRACE(withDevices);
        AppFolder app(withDevices);
        const CTreeModel model;
        EXPECT_TRUE(hasNoEntry(model, QStringLiteral("Amp1")));
        EXPECT_FALSE(model.inFirstSet(QStringLiteral("Amp1")));
        EXPECT_TRUE(model.stringList(QStringLiteral("Amp1")).isEmpty());
        EXPECT_TRUE(model.labelParameterOf(QStringLiteral("Amp1/5")).isEmpty());
    }
}

TEST(TreeDescriptions, ShippedFolder)
{
    qputenv("TARNEL_APPDIR", TARNEL_SHIPPED_APPDIR);
    TreeWarnings warnings;
    const CTreeModel model;
    // The tables are filled by the constructor, so the variable is no longer needed. Removing it
    // here, ahead of the fatal checks below, keeps an early return from leaving it set for later
    // tests.
    qunsetenv("TARNEL_APPDIR");

    EXPECT_TRUE(warnings.messages().isEmpty()) << qPrintable(warnings.messages().join(QLatin1Char('\n')));
    // Expected values per shipped model. The RLQ rows follow the name rule of the test above,
    // 1/127 for "RLQ4" and 1/255 for "RLQ8-D". Changing these descriptions in the shipped folder
    // means changing this table too.
    const struct {
        const char* name;
        quint16 channels;
        const char* series;
        const char* range;
        bool ampControl;
        bool signalPath;
    } models[] = {
        {"GR8x", 2, "GRx", "0/255", true, true},
        {"RLQ4", 4, "RLQ", "1/127", true, false},
        {"RLQ8-D", 8, "RLQ", "1/255", true, false},
        // The series names the pictures of the model's rows ("wop_on.png").
        {"WOP3", 0, "WOP", "0/255", false, false},
    };
    for (const auto& m : models) {
        SCOPED_TRACE(m.name);
        const QString name = QString::fromUtf8(m.name);
        EXPECT_EQ(model.numberValue(name), m.channels);
        QString text;
        ASSERT_TRUE(model.lookupString(name, text));
        EXPECT_EQ(text, QString::fromUtf8(m.series));
        ASSERT_TRUE(model.lookupText(name, text));
        EXPECT_EQ(text, QString::fromUtf8(m.range));
        EXPECT_EQ(model.inFirstSet(name), m.ampControl);
        EXPECT_EQ(model.inSecondSet(name), m.signalPath);
    }
    EXPECT_EQ(model.stringList(QStringLiteral("GR8x")), QStringList{QStringLiteral("4/1")});
    EXPECT_FALSE(model.labelParameterOf(QStringLiteral("RLQ4/5")).isEmpty());
    EXPECT_TRUE(model.boolValue(QStringLiteral("RLQ4")));

    // Collects what lies beside the descriptions in the shipped folder. Folders are listed as well
    // as files, as "Presets" is looked for among them.
    const QStringList others = QDir(QString::fromUtf8(TARNEL_SHIPPED_APPDIR) + QStringLiteral("/Devices"))
                                   .entryList({QStringLiteral("*_VerDesc"), QStringLiteral("UIType*"),
                                               QStringLiteral("CptLock*"), QStringLiteral("Presets")},
                                              QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // With an empty list the loop below would check nothing and still pass; the lower limit
    // prevents that.
    EXPECT_GE(others.size(), 4);
    for (const QString& name : others) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_TRUE(hasNoEntry(model, name));
    }
}
