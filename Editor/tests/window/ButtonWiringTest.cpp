// The buttons of a loaded panel reach their window by signature: each
// request signal goes to the window's slot of the same name, and the
// window's online state goes to the online button.

#include "WindowDocFixture.h"

namespace {

class ButtonWiring : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        startWithFormDevices();
    }
};

} // namespace

TEST_F(ButtonWiring, EveryRequestOfTheButtonsIsConnectedToTheWindow)
{
    CWidgetMng* window = openPanel("ButtonPanel.ui");
    ASSERT_NE(window->formWidget(), nullptr);
    const struct {
        const char* button;
        const char* signal;
        const char* slot;
    } wiring[] = {
        {"mute", SIGNAL(valueChanged(QString, QStringList, KXPRM_VAL, int, int)),
         SLOT(valueChanged(QString, QStringList, KXPRM_VAL, int, int))},
        {"mute", SIGNAL(prepareProperty()), SLOT(prepareProperty())},
        {"mute", SIGNAL(propertiesChanged(QStringList)), SLOT(propertiesChanged(QStringList))},
        {"mute", SIGNAL(assignParameter(QString, QString)), SLOT(assignParameter(QString, QString))},
        {"exit", SIGNAL(exitApp()), SLOT(exitApp())},
        {"online", SIGNAL(online(bool)), SLOT(online(bool))},
        {"properties", SIGNAL(openLinkEditor(QString, QString)), SLOT(openLinkEditor(QString, QString))},
        {"outputs", SIGNAL(openPanel(QString, int, int, int)), SLOT(openPanel(QString, int, int, int))},
    };
    for (const auto& w : wiring) {
        SCOPED_TRACE(std::string(w.button) + " " + (w.signal + 1));
        QWidget* button = control<QWidget>(window, w.button);
        ASSERT_NE(button, nullptr);
        // Only a connection that exists can be taken away.
        EXPECT_TRUE(QObject::disconnect(button, w.signal, window, w.slot));
    }
    QWidget* online = control<QWidget>(window, "online");
    EXPECT_TRUE(QObject::disconnect(window, SIGNAL(setOnline(int)), online, SLOT(setOnline(int))));
}
