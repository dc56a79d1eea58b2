/*
 * Alters a probe dialog in one way per table row and compares the complete list of differences
 * from its form, then checks the wording of the assertion built on that list. The form's texts
 * come from a bare form without the dialog class, so the text ProbeDialog computes for stateLabel
 * shows up as a difference until a row declares it.
 */
#include "FormTexts.h"
#include "ProbeDialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An empty change leaves the dialog as constructed. The expected differences must stand in the
// sorted order of their keys, since the joined lists are compared as one string.
struct TextsCase {
    const char* label;
    std::function<void(ProbeDialog&)> change;
    QStringList computed;
    QStringList differences;
};

} // namespace

TEST(FormTexts, EveryTextThatIsNeitherTheFormsNorDeclaredComputedIsNamed)
{
    const TextMap form = formTexts<Ui::ProbeForm>();
    const TextsCase cases[] = {
        {"the computed text declared", {}, {"stateLabel.text"}, {}},
        {"the computed text undeclared", {}, {}, {"stateLabel.text: \"Idle\", the form says \"State\""}},
        {"a whole widget declared computed", {}, {"stateLabel"}, {}},
        {"a text typed again that drifted",
         [](ProbeDialog& d) { d.groupBox->setTitle(QStringLiteral("Setting")); },
         {"stateLabel.text"},
         {"groupBox.title: \"Setting\", the form says \"Settings\""}},
        {"a caption set in code",
         [](ProbeDialog& d) { d.setWindowTitle(QStringLiteral("Tarnel")); },
         {"stateLabel.text"},
         {".windowTitle: \"Tarnel\", the form says \"Probe\""}},
        {"a tool tip the form lacks",
         [](ProbeDialog& d) { d.applyButton->setToolTip(QStringLiteral("Go")); },
         {"stateLabel.text"},
         {"applyButton.toolTip: \"Go\", the form says \"\""}},
        {"combo items filled in code",
         [](ProbeDialog& d) {
             // Clearing drops both items of the form, so one new item gives two differences: item0
             // reads "Only" for "First", and item1, now absent, reads as empty against "Second".
             d.choice->clear();
             d.choice->addItem(QStringLiteral("Only"));
         },
         {"stateLabel.text"},
         {"choice.item0: \"Only\", the form says \"First\"", "choice.item1: \"\", the form says \"Second\""}},
        {"a widget of the form deleted",
         [](ProbeDialog& d) { delete d.fixedLabel; },
         {"stateLabel.text"},
         {"fixedLabel: the form's QLabel is missing"}},
        {"a widget the class adds is its own",
         [](ProbeDialog& d) { (new QLabel(QStringLiteral("extra"), &d))->setObjectName(QStringLiteral("extra")); },
         {"stateLabel.text"},
         {}},
    };
    for (const TextsCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new dialog for each row keeps one row's change out of the next.
        ProbeDialog dialog(nullptr, "named");
        if (c.change)
            c.change(dialog);
        EXPECT_EQ(textsDifferingFromForm(dialog, form, c.computed).join(QLatin1Char('\n')).toStdString(),
                  c.differences.join(QLatin1Char('\n')).toStdString());
    }
}

TEST(FormTexts, TheAssertionNamesTheDialogAndItsDifferences)
{
    ProbeDialog dialog(nullptr, "probe");
    EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui::ProbeForm>(), {"stateLabel.text"}));
    // Without a computed list, "Idle" against "State" counts as a difference, which makes this
    // call fail.
    const ::testing::AssertionResult failed = textsAreTheForms(dialog, formTexts<Ui::ProbeForm>());
    EXPECT_FALSE(failed);
    EXPECT_NE(std::string(failed.message()).find("probe differs from its form"), std::string::npos);
    EXPECT_NE(std::string(failed.message()).find("stateLabel.text"), std::string::npos);
}
