// The GRx dialog's binding table on a form made from the table's own object
// names (each control of the class its kind names, the eight offset controls
// dBFS ones), bound by the family routine and fed notifications by hand: no
// document.

#include "GRxBindings.h"
#include "PropControls.h"
#include "PropDlg.h"
#include "PropSliders.h"
#include "PropSpinBoxes.h"

#include <QSet>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kPath = QStringLiteral("{D}/{A}");

const QSet<QString> kOffsetControls{"m_spinBox1_11", "m_spinBox1_13", "m_spinBox2_11",  "m_spinBox2_13",
                                    "m_spinBox3_21", "m_spinBox3_41", "m_lineEdit3_21", "m_lineEdit3_41"};
const QSet<QString> kChannel0Offsets{"m_spinBox1_11", "m_spinBox2_11", "m_spinBox3_21", "m_lineEdit3_21"};
const QSet<QString> kStatusEdits{"m_lineEdit3_21", "m_lineEdit3_41", "m_lineEdit3_71", "m_lineEdit3_91",
                                 "m_lineEdit6_51", "m_lineEdit6_52", "m_lineEdit6_61", "m_lineEdit6_62",
                                 "m_lineEdit6_81", "m_lineEdit6_82", "m_lineEdit6_91", "m_lineEdit6_92"};

QWidget* makeControl(const QString& name, QWidget* page)
{
    const QByteArray latin = name.toLatin1();
    const char* n = latin.constData();
    const bool dbfs = kOffsetControls.contains(name);
    if (name.startsWith("m_buttonGroup"))
        return new CBaseButtonGroup(1, Qt::Vertical, page, n);
    if (name.startsWith("m_checkBox"))
        return new CBaseCheckBox(page, n);
    if (name.startsWith("m_groupBox")) {
        auto* box = new CBaseGroupBox(page, n);
        box->setCheckable(true);
        return box;
    }
    if (name.startsWith("m_lineEdit"))
        return dbfs ? new CDBFSLineEdit(page, n) : new CBaseLineEdit(page, n);
    if (name.startsWith("m_slider"))
        return new CBaseSlider(page, n);
    if (name.startsWith("m_spinBox"))
        return dbfs ? static_cast<QWidget*>(new CDBFSSpinBox(page, n)) : new CBaseSpinBox(page, n);
    return nullptr;
}

class GRxForm : public CPropDlg {
public:
    GRxForm() : CPropDlg(nullptr, kPath, nullptr, nullptr, Qt::Window)
    {
        auto* layout = new QVBoxLayout(this);
        auto* page = new QWidget(this);
        layout->addWidget(page);
        for (const PropBindingRow& row : grxBindingTable())
            made.push_back(makeControl(QString::fromLatin1(row.objectName), page));
        // Named in the same scheme, but bound to nothing.
        new QWidget(page);
        new CBaseCheckBox(page, "m_radioButton1_11");
        new CBaseLineEdit(page, "m_textLabel3_11");
        bindTable(grxBindingTable());
        finishConstruction(false);
    }
    [[nodiscard]] int offsetOf(const QString& name) const
    {
        QWidget* control = m_bindings.value(name).control;
        if (auto* spin = qobject_cast<CDBFSSpinBox*>(control))
            return spin->offset();
        if (auto* edit = qobject_cast<CDBFSLineEdit*>(control))
            return edit->offset();
        return -1;
    }
    std::vector<QWidget*> made;
};

// One notification of a parameter named by its binding, under item `item`.
void notify(CPropDlg& dialog, int item, int prmIdHead, const QString& address, int value)
{
    tagKXPRM record{};
    ASSERT_TRUE(CPropDlg::prmFromAddress(address, prmIdHead, record.id));
    record.id = CPropDlg::documentPrmId(record.id);
    record.vals[kxPrmValueSlot] = CPropDlg::intToPrmVal(int(KXPrmType::Int16), value);
    record.vals[kxPrmMinSlot] = CPropDlg::intToPrmVal(int(KXPrmType::Int16), -1000);
    record.vals[kxPrmMaxSlot] = CPropDlg::intToPrmVal(int(KXPrmType::Int16), 1000);
    record.select = PropFlag::RangeChanged;
    const tagKXPRMS prms{1, &record};
    EXPECT_TRUE(dialog.prmsChanged(kPath + "/" + QString::number(item), prms));
}

QSet<QString> changedValues(const CPropDlg& dialog)
{
    QSet<QString> names;
    for (auto it = dialog.bindings().cbegin(); it != dialog.bindings().cend(); ++it) {
        if (it->value != 0)
            names.insert(it.key());
    }
    return names;
}

// Every row is bound to its control; the eight dBFS controls carry the
// offset of their channel's item 2 of block 1, the sliders none; the
// channel controls of block 4 count their channel from 0.
TEST(GRxBindingTable, EveryRowBindsItsControlAndTheDbfsControlsTheirOffsets)
{
    GRxForm dialog;
    ASSERT_EQ(dialog.bindings().size(), 249);
    QSet<QString> linked;
    for (const PropBindingRow& row : grxBindingTable()) {
        const QString name = QString::fromLatin1(row.objectName);
        const PrmBinding b = dialog.bindings().value(name);
        ASSERT_NE(b.control, nullptr) << row.objectName;
        EXPECT_EQ(b.control, dialog.findChild<QWidget*>(name)) << row.objectName;
        EXPECT_EQ(b.prmNo, kStatusEdits.contains(name) ? 2 : 1) << row.objectName;
        if (!b.offsetLink)
            continue;
        linked.insert(name);
        EXPECT_EQ(b.offsetLink->prmNo, 1);
        EXPECT_EQ(b.offsetLink->prmIdHead, 2);
        EXPECT_EQ(b.offsetLink->address, kChannel0Offsets.contains(name) ? "_0_1_0_0_2_" : "_0_1_1_0_2_");
    }
    EXPECT_EQ(linked, kOffsetControls);

    const struct {
        const char* name;
        int prmNo;
        int prmIdHead;
        const char* address;
    } rows[] = {
        {"m_spinBox1_11", 1, 1, "_0_20_0_0_0_"},     {"m_slider1_11", 1, 1, "_0_20_0_0_0_"},
        {"m_checkBox4_41_16", 1, 1, "_0_4_15_0_1_"}, {"m_checkBox4_41_1", 1, 1, "_0_4_0_0_1_"},
        {"m_lineEdit6_92", 2, 1, "_0_13_1_0_9_"},    {"m_buttonGroup1_41", 1, 2, "_0_0_0_0_0_"},
    };
    for (const auto& row : rows) {
        const PrmBinding b = dialog.bindings().value(QString::fromLatin1(row.name));
        EXPECT_EQ(b.prmNo, row.prmNo) << row.name;
        EXPECT_EQ(b.prmIdHead, row.prmIdHead) << row.name;
        EXPECT_EQ(b.address, row.address) << row.name;
    }
    EXPECT_FALSE(dialog.bindings().value("m_slider1_11").offsetLink);
    EXPECT_FALSE(dialog.bindings().contains("m_radioButton1_11"));
}

// An offset parameter's notification moves exactly its channel's four
// offsets and no value; the status memory's notifications reach only the
// twelve line edits bound there.
TEST(GRxBindingTable, NotificationsReachTheirOwnControlsOnly)
{
    GRxForm dialog;
    notify(dialog, 1, 2, "_0_1_0_0_2_", 180);
    for (const QString& name : kOffsetControls)
        EXPECT_EQ(dialog.offsetOf(name), kChannel0Offsets.contains(name) ? 180 : 240) << qPrintable(name);
    EXPECT_TRUE(changedValues(dialog).isEmpty());
    notify(dialog, 1, 2, "_0_1_1_0_2_", 120);
    for (const QString& name : kOffsetControls)
        EXPECT_EQ(dialog.offsetOf(name), kChannel0Offsets.contains(name) ? 180 : 120) << qPrintable(name);
    EXPECT_TRUE(changedValues(dialog).isEmpty());

    // Every parameter the table names, announced under item 2.
    QSet<QPair<int, QString>> named;
    for (const PrmBinding& b : dialog.bindings())
        named.insert({b.prmIdHead, b.address});
    for (const auto& [head, address] : named)
        notify(dialog, 2, head, address, 7);
    EXPECT_EQ(changedValues(dialog), kStatusEdits);
    for (const QString& name : kOffsetControls)
        EXPECT_NE(dialog.offsetOf(name), 7) << "item 2 holds no offset";

    // A slider and its spin box show one parameter.
    notify(dialog, 1, 1, "_0_3_0_0_0_", -55);
    EXPECT_EQ(dialog.bindings().value("m_slider2_31").value, -55);
    EXPECT_EQ(dialog.bindings().value("m_spinBox2_31").value, -55);
    EXPECT_EQ(static_cast<CBaseSpinBox*>(dialog.bindings().value("m_spinBox2_31").control)->value(), -55);
}

// A second binding that names no parameter leaves the row out; a third
// text after another "," is not read.
TEST(GRxBindingTable, ASecondBindingThatNamesNoParameterLeavesTheRowOut)
{
    class Form : public CPropDlg {
    public:
        Form() : CPropDlg(nullptr, kPath, nullptr, nullptr, Qt::Window)
        {
            for (const char* name : {"m_a", "m_b", "m_c", "m_d"})
                new CDBFSSpinBox(this, name);
            static constexpr PropBindingRow rows[] = {
                {"m_a", "1/1/_0_3_0_0_0_,1/2"},
                {"m_b", "1/1/_0_3_0_0_0_,1/2/_0_1_0_0_2_,9/9/_0_0_0_0_0_"},
                {"m_c", ",1/1/_0_3_0_0_0_,"},
                {"m_d", "1/1/_0_3_0_0_0_,x/2/_0_1_0_0_2_"},
            };
            bindTable(propBindingTable(rows));
        }
    } form;
    EXPECT_FALSE(form.bindings().contains("m_a"));
    EXPECT_FALSE(form.bindings().contains("m_d"));
    ASSERT_TRUE(form.bindings().contains("m_b"));
    EXPECT_FALSE(form.bindings().value("m_b").offsetLink) << "three texts: the first alone";
    EXPECT_EQ(form.bindings().value("m_b").address, "_0_3_0_0_0_");
    ASSERT_TRUE(form.bindings().contains("m_c"));
    EXPECT_FALSE(form.bindings().value("m_c").offsetLink);
}

} // namespace
