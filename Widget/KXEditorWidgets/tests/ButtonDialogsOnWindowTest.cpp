// Buttons in a panel of a real editor window on the shipped document: what
// the online button's dialog changed reaches the window, goes to the other
// selected buttons of the same class only, and is written with the saved
// form.

#include "PanelDialogsFixture.h"

#include "MetaDataBase.h"
#include "OnlineButtonPropertyDlg.h"

#include <QLineEdit>

namespace {

class ButtonDialogsOnWindow : public PanelDialogsFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        startDocument();
        window = openPanel("FaderPanel.ui");
        ASSERT_NE(window->formWidget(), nullptr);
        mng->setEditMode(true);
    }
};

} // namespace

TEST_F(ButtonDialogsOnWindow, TheOnlineDialogsChangeGoesToTheSelectedButtonsOfItsClass)
{
    QWidget* first = add("KXEOnlineButton", "goOnline", QRect(80, 10, 60, 20));
    QWidget* second = add("KXEOnlineButton", "goOnlineToo", QRect(80, 40, 60, 20));
    QWidget* exit = add("KXEExitButton", "leave", QRect(80, 70, 60, 20));
    ASSERT_TRUE(first && second && exit);
    for (QWidget* w : {first, second, exit})
        ASSERT_TRUE(window->selectWidget(w, true)) << w->objectName().toStdString();

    const auto exitMarks = MetaDataBase::changedProperties(exit);
    using D = KXEOnlineButtonPropertyDlg;
    EXPECT_TRUE(play<D>(first, &D::pushButtonOk, [](D& d) { d.lineEditOnText->setText("LIVE"); }));
    EXPECT_EQ(first->property("onText").toString(), "LIVE");
    EXPECT_EQ(second->property("onText").toString(), "LIVE") << "the same class takes the change";
    EXPECT_EQ(exit->property("onText").toString(), "EXIT") << "another class does not";
    EXPECT_TRUE(MetaDataBase::changedProperties(second).contains("onText"));
    EXPECT_EQ(MetaDataBase::changedProperties(exit), exitMarks);
    const QString form = savedForm();
    EXPECT_EQ(form.count("<string>LIVE</string>"), 2);
}
