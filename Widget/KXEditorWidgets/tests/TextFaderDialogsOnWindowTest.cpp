// A fader and a parameter text in a panel of a real editor window on the
// shipped document: each opens its own dialog, the test answers it as the
// user would through the dialog runner and colour chooser, and the window
// hears what changed, marks it and writes it with the saved form. The
// controls added are built by this process's own catalogue, so the runner
// answers their dialogs; the form's own fader comes from the plug-in, whose
// dialog runs its real loop and is answered from inside it.

#include "PanelDialogsFixture.h"

#include "FaderPropertyDlg.h"
#include "MetaDataBase.h"
#include "ModalAnswer.h"
#include "ParameterTextProperty.h"

#include <QSignalSpy>
#include <QTextEdit>

#include <functional>

namespace {

const QColor kPickedColour(10, 200, 30);

class TextFaderDialogsOnWindow : public PanelDialogsFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        startDocument();
        window = openPanel("FaderPanel.ui");
        ASSERT_NE(window->formWidget(), nullptr);
        setColorChooser([](const QColor&, QWidget*) { return kPickedColour; });
        fader = add("KXEFader", "levelFader", QRect(80, 10, 40, 200));
        text = add("KXEParameterText", "title", QRect(130, 10, 80, 20));
        ASSERT_TRUE(fader && text);
    }
    // The saved form's text of w's element, up to the next element.
    static QString elementOf(const QString& form, const char* name)
    {
        const int at = form.indexOf(QStringLiteral("name=\"%1\"").arg(QLatin1String(name)));
        EXPECT_GE(at, 0) << name;
        const int next = form.indexOf(QStringLiteral("<widget "), at);
        return form.mid(at, next < 0 ? -1 : next - at);
    }

    QWidget* fader = nullptr;
    QWidget* text = nullptr;
};

} // namespace

TEST_F(TextFaderDialogsOnWindow, WhatTheDialogsChangedReachesTheWindowAndTheSavedForm)
{
    QSignalSpy faderReports(fader, SIGNAL(propertiesChanged(QStringList)));
    QSignalSpy textReports(text, SIGNAL(propertiesChanged(QStringList)));

    using F = KXEFaderPropertyDlg;
    EXPECT_TRUE(play<F>(fader, &F::pushButtonOK, [](F& d) {
        pick(d.comboBoxDirection, 1);
        d.pushButtonKnobColor->click();
    }));
    using T = KXEParameterTextProperty;
    EXPECT_TRUE(play<T>(text, &T::pushButton11, [](T& d) {
        d.textEditText->setPlainText("Master");
        pick(d.comboBoxAlignV, d.comboBoxAlignV->findText("Bottom"));
    }));

    ASSERT_EQ(faderReports.size(), 1);
    const QStringList faderNames = faderReports.at(0).at(0).toStringList();
    for (const char* name : {"direction", "size", "thumbSize", "thumbColor"})
        EXPECT_TRUE(faderNames.contains(name)) << name;
    EXPECT_EQ(fader->size(), QSize(200, 40));
    EXPECT_EQ(fader->property("thumbColor").value<QColor>(), kPickedColour);
    ASSERT_EQ(textReports.size(), 1);
    EXPECT_EQ(text->property("text").toString(), "Master");
    EXPECT_EQ(text->property("alignment").value<Qt::Alignment>() & Qt::AlignVertical_Mask, Qt::AlignBottom);
    EXPECT_TRUE(window->isModified());
    for (const char* name : {"direction", "thumbColor"})
        EXPECT_TRUE(MetaDataBase::changedProperties(fader).contains(name)) << name;
    EXPECT_TRUE(MetaDataBase::changedProperties(text).contains("text"));

    const QString form = savedForm();
    const QString faderElement = elementOf(form, "levelFader");
    EXPECT_TRUE(faderElement.contains("<width>200</width>") && faderElement.contains("<height>40</height>"));
    EXPECT_TRUE(faderElement.contains("<red>10</red>"));
    const QString textElement = elementOf(form, "title");
    EXPECT_TRUE(textElement.contains("Master"));
    EXPECT_TRUE(textElement.contains("AlignBottom")) << textElement.toStdString();
}

TEST_F(TextFaderDialogsOnWindow, CancelChangesNothingAndMarksNothing)
{
    using F = KXEFaderPropertyDlg;
    EXPECT_TRUE(play<F>(
        fader, &F::pushButtonOK, [](F& d) { pick(d.comboBoxDirection, 1); }, false));
    EXPECT_EQ(fader->size(), QSize(40, 200));
    EXPECT_FALSE(window->isModified());
}

TEST_F(TextFaderDialogsOnWindow, TheLoadedFormsOwnFaderTakesItsTurnFromThePlugInsDialog)
{
    QWidget* own = control<QWidget>(window, "gainFader");
    ASSERT_NE(own, nullptr);
    ASSERT_STREQ(own->metaObject()->className(), "KXEFader");
    const QSize before = own->size();
    QString caption;
    answerNextModal(
        [&caption](QDialog& d) {
            caption = d.windowTitle();
            ::pick(d, "comboBoxDirection", 1);
        },
        "pushButtonOK");
    own->setProperty("propertyStatus", true);
    EXPECT_EQ(caption, "Slider Properties");
    EXPECT_EQ(own->size(), before.transposed());
    EXPECT_TRUE(window->isModified());
    const QString element = elementOf(savedForm(), "gainFader");
    EXPECT_TRUE(element.contains(QStringLiteral("<width>%1</width>").arg(before.height())));
    EXPECT_TRUE(element.contains(QStringLiteral("<height>%1</height>").arg(before.width())));
}
