// The text controls' property dialog as its openers run it: made by the
// registry for an owner, given the map, answered by the test's runner and
// choosers. Each case plays the user and compares the map handed back, the
// bold widgets and the greyed-out ones.

#include "AssignDialog.h"
#include "AssignList.h"
#include "MapDialogCases.h"
#include "ParameterText.h"
#include "ParameterTextProperty.h"
#include "RelativeControlWidget.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTextEdit>

namespace {

// What a parameter text hands over, without a known component.
PropertyMap textEntries()
{
    // The same map serves as input and as the base of the expected output, so an entry the dialog
    // alters without cause shows up as a difference.
    return entries({{"width", 60},
                    {"height", 20},
                    {"text", QString("Gain")},
                    {"font", QFont("Sans", 9)},
                    {"textColor", kRed},
                    {"alignH", 1},
                    {"alignV", 16},
                    {"rotate", 0},
                    {"fillBackground", true},
                    {"fillColor", kBlue},
                    {"link", false},
                    {"linkCptID", QString()},
                    {"drawLine", true},
                    {"lineWidth", 1},
                    {"lineColor", kRed},
                    {"lineType", 0}});
}

// What a value text hands over.
PropertyMap valueTextEntries()
{
    // There are no entries for text, rotation, link or line. The dialog must grey those controls
    // and must not add the keys on its own.
    return entries({{"width", 60},
                    {"height", 20},
                    {"font", QFont("Sans", 9)},
                    {"textColor", kRed},
                    {"alignH", 4},
                    {"alignV", 64},
                    {"fillBackground", false},
                    {"fillColor", kBlue}});
}

PropertyMap withValue(PropertyMap map, const char* key, const QVariant& value)
{
    // Replaces the value and leaves the changed flag alone, so the result is still an unflagged
    // input. The map is passed by value, which lets calls be nested without touching the original.
    map[QLatin1String(key)].value = value;
    return map;
}

PropertyMap withoutKey(PropertyMap map, const char* key)
{
    // A missing key is a different case from a value that matches no item: for the rotation, the
    // first greys the label too, the second greys just the combo box.
    map.remove(QLatin1String(key));
    return map;
}

// The unchanged text map as describe() shows it, with the entries that the
// case changes given.
std::string textAfter(std::initializer_list<std::pair<const char*, QVariant>> changed)
{
    PropertyMap map = textEntries();
    // Unlike withValue(), this sets the flag as well, since it describes entries the user has
    // touched.
    for (const auto& [key, value] : changed)
        map[QLatin1String(key)] = {value, true};
    return describe(map);
}

// The link group starts unticked: its contents are greyed out.
const std::string kLinkOff = "pushButtonLinkCompEditor textLabelName";

// Makes the font chooser answer with font (ok) while it lives.
struct FontAnswer {
    // The chooser is set for the whole process, so the destructor has to reset it for later tests.
    // Copying is disabled because the end of a copy would remove the answer while the other object
    // still counts on it.
    explicit FontAnswer(const QFont& font, bool ok = true)
    {
        setFontChooser([font, ok](bool* accepted, const QFont&, QWidget*) {
            *accepted = ok;
            return font;
        });
    }
    ~FontAnswer() { setFontChooser({}); }
    Q_DISABLE_COPY(FontAnswer)
};

bool isBlackAt(const QImage& picture, int x, int y)
{
    return picture.pixelColor(x, y) == QColor(Qt::black);
}

} // namespace

TEST(ParameterTextDialog, ShowsMarksAndGreysAsTheUserAndTheMapSay)
{
    using D = KXEParameterTextProperty;
    // A case gives its name, the map handed in, the actions of the user, the map expected back,
    // and then the names of the bold and of the greyed-out widgets. The button named here is the
    // one that accepts the dialog.
    runCases<D>(
        "KXEParameterTextProperty", &D::pushButton11,
        {
            {"filling flags nothing though the controls signal it", withValue(textEntries(), "width", 2),
             [](D& d, DialogScript&) {
                 // The spin box does not go below 3, but that correction is not a change by the
                 // user: the map comes back with 2 and no flag.
                 EXPECT_EQ(d.spinBoxWidth->value(), 3) << "shown clamped";
                 EXPECT_EQ(d.textEditText->toPlainText(), "Gain");
                 EXPECT_EQ(d.comboBoxRotate->currentText(), "0");
                 EXPECT_EQ(swatchOf(d.pushButtonTextColor), kRed);
                 EXPECT_EQ(swatchOf(d.pushButtonFillColor), kBlue);
                 EXPECT_EQ(d.pushButtonLinkCompEditor->text(), "Select Component...");
             },
             describe(withValue(textEntries(), "width", 2)), "", kLinkOff},
            {"a flag of no item shows the first one unflagged",
             withValue(withValue(withValue(textEntries(), "alignV", 0), "alignH", 8), "lineType", 9),
             [](D& d, DialogScript&) {
                 // None of the values 0, 8 and 9 belongs to an item. The combo boxes fall back to
                 // their first item, while the map keeps the original numbers.
                 EXPECT_EQ(d.comboBoxAlignV->currentText(), "Top");
                 EXPECT_EQ(d.comboBoxAlignH->currentText(), "Left");
                 EXPECT_EQ(d.comboBoxLineType->currentText(), "Solid");
             },
             describe(withValue(withValue(withValue(textEntries(), "alignV", 0), "alignH", 8), "lineType", 9)), "",
             kLinkOff},
            {"a turn of no item greys the combo, not its label", withValue(textEntries(), "rotate", 45),
             [](D& d, DialogScript&) { EXPECT_EQ(d.comboBoxRotate->currentText(), "0"); },
             describe(withValue(textEntries(), "rotate", 45)), "", "comboBoxRotate " + kLinkOff},
            {"no turn at all greys both", withoutKey(textEntries(), "rotate"), [](D&, DialogScript&) {},
             describe(withoutKey(textEntries(), "rotate")), "", "comboBoxRotate " + kLinkOff + " textLabelRotate"},
            {"a value text greys its text, turn, link and line", valueTextEntries(),
             [](D& d, DialogScript& script) {
                 // The disabled text field takes the window colour as its background, so that it
                 // looks greyed out too.
                 EXPECT_EQ(d.textEditText->palette().color(QPalette::Base), d.palette().color(QPalette::Window));
                 EXPECT_EQ(d.comboBoxAlignH->currentText(), "Center");
                 EXPECT_FALSE(d.groupBoxFillBackground->isChecked());
                 // The line group is disabled here. Qt ignores click() on a disabled button, but
                 // stepUp() still moves a disabled spin box. Neither may bring a line entry into a
                 // map that had none.
                 script.nextColour = kRed;
                 d.pushButtonLineColor->click();
                 d.spinBoxLineWidth->stepUp();
             },
             describe(valueTextEntries()), "",
             "comboBoxRotate groupBoxLine groupBoxLinkCompEditor pushButtonFillColor textEditText textLabelRotate "
             "textLabelText"},
            {"each slot flags its entry and bolds its label", textEntries(),
             [](D& d, DialogScript&) {
                 d.spinBoxWidth->stepUp();
                 d.spinBoxHeight->stepUp();
                 // Item 1 of the vertical alignment stands for 64. Both alignment boxes share one
                 // label, so the seven changed entries bold six labels.
                 pick(d.comboBoxAlignV, 1);
                 pick(d.comboBoxAlignH, 2);
                 // The items of the rotation start at -90, so item 0 is a change from the 0
                 // degrees shown, which is item 1.
                 pick(d.comboBoxRotate, 0);
                 pick(d.comboBoxLineType, 3);
                 d.spinBoxLineWidth->stepUp();
             },
             textAfter({{"width", 61},
                        {"height", 21},
                        {"alignV", 64},
                        {"alignH", 2},
                        {"rotate", -90},
                        {"lineType", 3},
                        {"lineWidth", 2}}),
             "textLabelAlign textLabelHeight textLabelLineType textLabelLineWidth textLabelRotate textLabelWidth",
             kLinkOff},
            {"typing and deleting again, or picking the shown item, still flags", textEntries(),
             [](D& d, DialogScript&) {
                 // The text ends as "Gain" and the width as 60, just as they began. The flag
                 // records that a control was used, not that its value differs, so these entries
                 // come back flagged.
                 d.textEditText->moveCursor(QTextCursor::End);
                 d.textEditText->insertPlainText("s");
                 d.textEditText->textCursor().deletePreviousChar();
                 d.spinBoxWidth->stepUp();
                 d.spinBoxWidth->stepDown();
                 pick(d.comboBoxRotate, 1);
             },
             textAfter({{"text", QString("Gain")}, {"width", 60}, {"rotate", 0}}),
             "textLabelRotate textLabelText textLabelWidth", kLinkOff},
            {"the same colour or font, or a cancelled chooser, flags nothing", textEntries(),
             [](D& d, DialogScript& script) {
                 // Both buttons already show red, so choosing red again is no change.
                 script.nextColour = kRed;
                 d.pushButtonTextColor->click();
                 d.pushButtonLineColor->click();
                 // An invalid colour is the answer of a cancelled chooser.
                 script.nextColour = QColor();
                 d.pushButtonFillColor->click();
                 {
                     // The inner block ends this answer before the next one is installed.
                     FontAnswer same(QFont("Sans", 9));
                     d.pushButtonTextFont->click();
                 }
                 // The font differs from the current one, so only the refusal keeps it from being
                 // taken.
                 FontAnswer cancelled(QFont("Serif", 20), false);
                 d.pushButtonTextFont->click();
             },
             describe(textEntries()), "", kLinkOff},
            {"a new colour or font bolds its button", textEntries(),
             [](D& d, DialogScript& script) {
                 script.nextColour = kBlue;
                 d.pushButtonTextColor->click();
                 d.pushButtonLineColor->click();
                 EXPECT_EQ(swatchOf(d.pushButtonLineColor), kBlue);
                 script.nextColour = kRed;
                 d.pushButtonFillColor->click();
                 FontAnswer serif(QFont("Serif", 14));
                 d.pushButtonTextFont->click();
             },
             textAfter({{"textColor", kBlue}, {"lineColor", kBlue}, {"fillColor", kRed}, {"font", QFont("Serif", 14)}}),
             "pushButtonFillColor pushButtonLineColor pushButtonTextColor pushButtonTextFont", kLinkOff},
            {"a group's title bolds and its contents keep their weights", textEntries(),
             [](D& d, DialogScript& script) {
                 // This button is bolded before the title of its group is, so the later change of
                 // the title has to leave it bold.
                 script.nextColour = kBlue;
                 d.pushButtonLineColor->click();
                 d.groupBoxFillBackground->setChecked(false);
                 // Off and on again leaves drawLine at true, yet the entry is flagged because the
                 // group was used.
                 d.groupBoxLine->setChecked(false);
                 d.groupBoxLine->setChecked(true);
                 // Ticking the link group enables its contents, so only the fill colour button,
                 // whose group was unticked, is greyed at the end.
                 d.groupBoxLinkCompEditor->setChecked(true);
                 // The bold titles hide their contents from the bold list.
                 EXPECT_TRUE(isBold(d.pushButtonLineColor));
                 // In Qt a font set on a group box passes down to its children. These were not
                 // changed and must stay at normal weight under a bold title.
                 for (QWidget* w :
                      {static_cast<QWidget*>(d.pushButtonFillColor), static_cast<QWidget*>(d.textLabelName),
                       static_cast<QWidget*>(d.pushButtonLinkCompEditor), static_cast<QWidget*>(d.textLabelLineType),
                       static_cast<QWidget*>(d.spinBoxLineWidth), static_cast<QWidget*>(d.comboBoxLineType)})
                     EXPECT_FALSE(isBold(w)) << w->objectName().toStdString();
             },
             textAfter({{"lineColor", kBlue}, {"fillBackground", false}, {"drawLine", true}, {"link", true}}),
             "groupBoxFillBackground groupBoxLine groupBoxLinkCompEditor", "pushButtonFillColor"},
        });
}

TEST(ParameterTextDialog, DrawsItsItemPicturesAndOpensAtItsSize)
{
    using D = KXEParameterTextProperty;
    // The picture index is the index of the combo item: 0 is left, 1 centre and 2 right.
    const QImage right = D::alignHPicture(2);
    const QImage centre = D::alignHPicture(1);
    const QImage bottom = D::alignVPicture(2);
    EXPECT_EQ(right.size(), QSize(24, 11));
    EXPECT_EQ(right.pixelColor(0, 0), QColor(192, 192, 192));
    // The points lie on the end of a line or one pixel beyond it, so a line that is off by one
    // fails. The short line of the right-aligned picture, for example, covers columns 7 to 21: 21
    // is black and 6 is not. Rotations are numbered in item order, -90, 0, 90 and 180, and are
    // told apart by where the tip of the triangle lies.
    const struct {
        const char* what;
        QImage picture;
        int x, y;
        bool black;
    } pixels[] = {
        {"right: long line from column 2", right, 2, 2, true},
        {"right: short line ends at 21", right, 21, 4, true},
        {"right: short line starts at 7", right, 6, 8, false},
        {"centre: short line from 5", centre, 5, 4, true},
        {"centre: short line to 18", centre, 19, 4, false},
        {"bottom: rows 6 and 8", bottom, 2, 8, true},
        {"bottom: not row 2", bottom, 2, 2, false},
        {"0: apex up", D::rotatePicture(1), 11, 0, true},
        {"180: apex down", D::rotatePicture(3), 11, 10, true},
        {"90: apex right", D::rotatePicture(2), 16, 5, true},
        {"-90: apex left", D::rotatePicture(0), 6, 5, true},
    };
    for (const auto& p : pixels) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(isBlackAt(p.picture, p.x, p.y), p.black);
    }

    D dialog;
    EXPECT_EQ(dialog.objectName(), "KXEParameterTextProperty");
    EXPECT_EQ(dialog.windowTitle(), "Text Properties");
    // These are lower bounds, so a dialog that opens larger passes as well.
    EXPECT_GE(dialog.width(), 433);
    EXPECT_GE(dialog.height(), 551);
    EXPECT_FALSE(dialog.comboBoxAlignV->itemIcon(1).isNull());
}

TEST(ParameterTextDialog, AChosenComponentBoldsTheButtonAndReachesTheText)
{
    using D = KXEParameterTextProperty;
    const QString first = QStringLiteral("{D0000000-0000-4000-8000-000000000001}/{A0}/1/2");
    const QString second = QStringLiteral("{D0000000-0000-4000-8000-000000000001}/{A0}/1/3");
    // Each component takes four strings: its ID, two names above it and its own name. The two
    // components differ only in the last number of the ID and in the name Input or Output.
    const QStringList components{first, "Rack", "Amp 1", "Input", second, "Rack", "Amp 1", "Output"};
    KXEVariableText text;
    text.setObjectName("gainText");
    text.setLinkComponentID(first);
    // The text asks for the components through a signal whose list parameter is a reference. The
    // slot fills that list during the call, which needs a direct connection.
    QObject::connect(&text, &KXEParameterText::getCptList, [&](int, QStringList& list) { list = components; });
    QSignalSpy reports(&text, &KXEParameterText::propertiesChanged);

    // Captured by reference, so changing it below alters what the same script does in the second
    // run.
    bool select = true;
    int componentRuns = 0;
    DialogScript script([&](QDialog* d) {
        // The runner is entered twice for one opening: first for the property dialog and, from
        // inside its button click, again for the component chooser. The cast tells which of them
        // is running.
        if (auto* chooser = qobject_cast<KXECptAssignDialog*>(d)) {
            ++componentRuns;
            chooser->show();
            if (!select) {
                // Accepted without a selection, which must count as no choice and leave the
                // component as it was.
                chooser->list()->clearSelection();
                return int(QDialog::Accepted);
            }
            for (QTreeWidgetItem* item : chooser->list()->findItems("Output", Qt::MatchRecursive))
                chooser->list()->setCurrentItem(item);
            return int(QDialog::Accepted);
        }
        auto* dialog = qobject_cast<D*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        // The button shows the name of the linked component, found by its ID in the list: first
        // belongs to "Input".
        EXPECT_EQ(dialog->pushButtonLinkCompEditor->text(), "Input");
        dialog->groupBoxLinkCompEditor->setChecked(true);
        dialog->pushButtonLinkCompEditor->click();
        EXPECT_EQ(dialog->pushButtonLinkCompEditor->text(), select ? "Output" : "Input");
        EXPECT_EQ(isBold(dialog->pushButtonLinkCompEditor), select);
        dialog->pushButton11->click();
        return dialog->result();
    });
    text.openProperty();
    EXPECT_EQ(componentRuns, 1);
    ASSERT_EQ(reports.count(), 1);
    // Ticking the group and choosing a component are two changes, but they arrive in a single
    // report.
    EXPECT_EQ(reports.at(0).at(0).toStringList(), QStringList({"linkComponentEditor", "linkComponentID"}));
    EXPECT_EQ(text.linkComponentID(), second);

    select = false;
    // The first run left the link switched on and pointing to the second component. Both are put
    // back so that the second run starts from the same state, and ticking the group is a change
    // again.
    text.setLinkComponentEditor(false);
    text.setLinkComponentID(first);
    reports.clear();
    text.openProperty();
    EXPECT_EQ(componentRuns, 2);
    ASSERT_EQ(reports.count(), 1);
    // The ID is absent from this report, because the chooser closed without a selection.
    EXPECT_EQ(reports.at(0).at(0).toStringList(), QStringList({"linkComponentEditor"}));
    EXPECT_EQ(text.linkComponentID(), first);
}

TEST(ParameterTextDialog, AValueTextAppliesWhatTheDialogChanged)
{
    using D = KXEParameterTextProperty;
    KXEValueText text;
    text.setGeometry(0, 0, 60, 20);
    // Starts at the top, so that picking the centre item below is a real change.
    text.setAlignment(int(Qt::AlignLeft | Qt::AlignTop));
    QSignalSpy reports(&text, &KXEValueText::propertiesChanged);
    int prepares = 0;
    QObject::connect(&text, &KXEValueText::prepareProperty, [&] { ++prepares; });
    DialogScript script([&](QDialog* d) {
        auto* dialog = qobject_cast<D*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        // A value text hands over no text entry, which leaves the field greyed out.
        EXPECT_FALSE(dialog->textEditText->isEnabled());
        pick(dialog->comboBoxAlignV, 1);
        dialog->spinBoxWidth->setValue(80);
        script.nextColour = kBlue;
        dialog->pushButtonFillColor->click();
        dialog->pushButton11->click();
        return dialog->result();
    });
    text.openProperty();
    EXPECT_EQ(prepares, 1);
    ASSERT_EQ(reports.count(), 1);
    // The names follow an order of their own and not that of the actions: the alignment was picked
    // before the width was set, but "size" comes first.
    EXPECT_EQ(reports.at(0).at(0).toStringList(), QStringList({"size", "alignment", "fillColor"}));
    // Only the vertical half changes; the left alignment from before is kept.
    EXPECT_EQ(text.alignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(text.size(), QSize(80, 20));
    EXPECT_EQ(text.fillColor(), kBlue);

    // Picking the alignment it has reports nothing new.
    DialogScript same([&](QDialog* d) {
        auto* dialog = qobject_cast<D*>(d);
        // The dialog flags an entry even when the item already shown is picked. The text has to
        // compare the value with its own, or this would send an empty change to the host.
        pick(dialog->comboBoxAlignV, 1);
        dialog->pushButton11->click();
        return dialog->result();
    });
    reports.clear();
    text.openProperty();
    EXPECT_EQ(reports.count(), 0);
}

// The dialog's vertical flags are not Qt's: a centred text shows "Center"
// and "Bottom" comes back as Qt's bottom flag.
TEST(ParameterTextDialog, ATextShowsAndTakesItsVerticalAlignmentThroughTheDialog)
{
    using D = KXEParameterTextProperty;
    KXEVariableText text;
    text.setText("Gain");
    // The dialog uses 64 for its centre item, while in Qt 64 is AlignBottom and AlignVCenter is
    // 128. Without a translation in both directions a centred text would be shown or stored at the
    // wrong height.
    text.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    DialogScript script([&](QDialog* d) {
        auto* dialog = qobject_cast<D*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->comboBoxAlignH->currentText(), "Center");
        EXPECT_EQ(dialog->comboBoxAlignV->currentText(), "Center");
        pick(dialog->comboBoxAlignV, 2);
        dialog->pushButton11->click();
        return dialog->result();
    });
    text.openProperty();
    // Confirms that the dialog really ran, since the expectations inside the script would
    // otherwise be skipped unnoticed.
    EXPECT_EQ(script.runs, 1);
    // The masks leave out other flags the alignment may hold, so just the two directions are
    // compared. The horizontal centre was not touched and must survive the change to bottom.
    EXPECT_EQ(text.alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask),
              Qt::AlignHCenter | Qt::AlignBottom);
}
