#include "ProbeDialogs.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace {

struct ConstructionCase {
    const char* label;
    DialogName name;
    bool modal;
    QSize formSize;
    const char* objectName;
};

} // namespace

TEST(FormDialog, NamesModalityAndOpeningSizeComeFromTheCreatorAndTheForm)
{
    const QSize hint = ProbeDialog().minimumSizeHint();
    const ConstructionCase cases[] = {
        {"named, modal", DialogName("probe"), true, QSize(400, 300), "probe"},
        {"named by a QString", DialogName(QStringLiteral("other")), false, QSize(400, 300), "other"},
        {"no name keeps the form's", DialogName(nullptr), false, QSize(400, 300), "ProbeForm"},
        {"an empty name keeps the form's", DialogName(""), true, QSize(400, 300), "ProbeForm"},
        {"a form size below the layout's need", DialogName(), false, QSize(10, 10), "ProbeForm"},
    };
    for (const ConstructionCase& c : cases) {
        SCOPED_TRACE(c.label);
        ProbeDialog dialog(nullptr, c.name, c.modal, c.formSize);
        EXPECT_EQ(dialog.objectName(), QLatin1String(c.objectName));
        EXPECT_EQ(dialog.isModal(), c.modal);
        EXPECT_EQ(dialog.size(), c.formSize.expandedTo(hint));
    }
}

TEST(FormDialog, TheFormsConnectionsReachTheClasssSlots)
{
    // The form connects by slot name, which resolves only against the
    // derived class: a form set up in the base's constructor would miss it.
    ProbeDialog dialog;
    dialog.applyButton->click();
    EXPECT_EQ(dialog.applied, 1);
}

TEST(FormDialog, LanguageChangeSetsTheFormsTextsAndThenTheComputedOnes)
{
    ProbeDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Probe");
    EXPECT_EQ(dialog.stateLabel->text(), "Idle");
    dialog.fixedLabel->setText(QStringLiteral("scribbled"));
    dialog.state = QStringLiteral("Busy");
    dialog.languageChange();
    EXPECT_EQ(dialog.fixedLabel->text(), "Fixed:");
    EXPECT_EQ(dialog.stateLabel->text(), "Busy");
}

TEST(FormDialog, WhatThePrepareStepAddsCountsForTheOpeningSize)
{
    bool formWasThere = false;
    ProbeDialog dialog(nullptr, {}, false, QSize(200, 100), [&formWasThere](ProbeDialog& d) {
        formWasThere = d.fixedLabel != nullptr;
        d.fixedLabel->setMinimumWidth(640);
    });
    EXPECT_TRUE(formWasThere);
    EXPECT_GE(dialog.width(), 640);
}

TEST(FormDialog, AWindowOfAFormThatIsNoDialogIsNamedAndSizedTheSameWay)
{
    ProbeWindow unnamed;
    EXPECT_EQ(unnamed.objectName(), "ProbeWindow");
    EXPECT_EQ(unnamed.windowTitle(), "Probe Window");
    EXPECT_EQ(unnamed.size(), QSize(150, 60).expandedTo(unnamed.minimumSizeHint()));
    ProbeWindow named(nullptr, "window");
    EXPECT_EQ(named.objectName(), "window");
    EXPECT_EQ(named.windowModality(), Qt::NonModal);
}

TEST(FormDialog, ADialogLaidOutInCodeTakesItsDefaultNameAndAllItsTextsFromItsClass)
{
    CodeProbeDialog unnamed;
    EXPECT_EQ(unnamed.objectName(), "CodeProbeDialog");
    EXPECT_FALSE(unnamed.isModal());
    EXPECT_EQ(unnamed.windowTitle(), "Code Probe");
    EXPECT_EQ(unnamed.label->text(), "Built in code");
    EXPECT_EQ(unnamed.size(), QSize(220, 40).expandedTo(unnamed.minimumSizeHint()));
    CodeProbeDialog named(nullptr, QStringLiteral("code"), true);
    EXPECT_EQ(named.objectName(), "code");
    EXPECT_TRUE(named.isModal());
}
