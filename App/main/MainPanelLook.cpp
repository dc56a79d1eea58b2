#include "MainPanelLook.h"

#include "EmbeddedImages.h"
#include "ui_MainPanel.h"

#include <QPalette>
#include <QPixmap>

namespace {

// The colours the form gives its widgets (foreground, background; 0 keeps the
// palette's).
struct FormColours {
    const char* widget;
    QRgb foreground;
    QRgb background;
};

constexpr QRgb keep = 0xFFFFFFFF;

const FormColours formColours[] = {
    {"MainPanel", keep, 0x666666},
    {"groupBase", keep, 0x666666},
    {"frameArea", 0xCCCCCC, 0xCCCCCC},
    {"line2_2_2", 0x999999, 0xCCCCCC},
    {"line2_2", 0x999999, 0xCCCCCC},
    {"lCDSlinkId", 0x99FFFF, 0x333333},
    {"textLabelSceneName", 0x99FFFF, 0x333333},
    {"textLSoloMode", 0x99FFFF, 0x333333},
    {"labeLEdit", 0x99FFFF, 0x333333},
    {"pushBtnSync", 0xACA899, keep},
    {"toolBtnCustomControlPanel", keep, 0xE7E7EF},
    {"toolBtnEventLog", keep, 0xE7E7EF},
    {"toolBtnTreeView", 0xE7E7EF, 0xE7E7EF},
    {"toolBtnDeviceInformation", keep, 0xE7E7EF},
};

// The panel buttons' pictures (below the program's "image" folder), pattern
// sizes and tips.
struct ButtonLook {
    PushButton* Ui_MainPanel::*button;
    const char* image;
    int width;
    int height;
    const char* tip;
};

const ButtonLook buttonLooks[] = {
    {&Ui_MainPanel::pushBtnSoloMode, "DownArrow.png", 19, 19, "Change Solo Mode"},
    {&Ui_MainPanel::pushBtnSceneLinkList, "DownArrow.png", 19, 19, "Change Scene Link"},
    {&Ui_MainPanel::pushBtnSolo, "Button_Solo_Off.png", 77, 19, "Entry Solo State"},
    {&Ui_MainPanel::pushBtnSceneLinkDlg, "Button_SceneLink.png", 26, 26, "Show/Hide Scene Link Manager"},
    {&Ui_MainPanel::pushBtnSync, "Button_Offline.png", 77, 19, "Syncronization"},
    {&Ui_MainPanel::toolBtnCustomControlPanel, "Button_CustomControlPanel.png", 26, 26, "Custom Control Panel"},
    {&Ui_MainPanel::toolBtnEventLog, "Button_EventLog.png", 26, 26, "Show/Hide Event Log"},
    {&Ui_MainPanel::toolBtnSceneDlg, "Button_SceneMng.png", 26, 26, "Show/Hide Scene Manager "},
    {&Ui_MainPanel::toolBtnTreeView, "Button_TreeView.png", 26, 26, "Show/Hide Tree"},
    {&Ui_MainPanel::toolBtnDeviceInformation, "Button_DeviceInfo.png", 26, 26, "Show/Hide Device Information"},
};

QPixmap panelPicture(const char* name)
{
    return QPixmap::fromImage(lookupImage(imageFolderPath() + QLatin1Char('/') + QLatin1String(name)));
}

} // namespace

namespace MainPanelLook {

void apply(QWidget& window, Ui_MainPanel& form)
{
    window.setAcceptDrops(true);
    window.setWindowTitle(QStringLiteral("Tarnel"));
    window.setWindowIcon(QPixmap::fromImage(embeddedImage(QStringLiteral("ZI2.duv"))));
    for (const FormColours& c : formColours) {
        QWidget* w =
            qstrcmp(c.widget, "MainPanel") == 0 ? &window : window.findChild<QWidget*>(QLatin1String(c.widget));
        if (!w)
            continue;
        QPalette palette = w->palette();
        if (c.foreground != keep)
            palette.setColor(QPalette::WindowText, QColor(c.foreground));
        if (c.background != keep) {
            palette.setColor(QPalette::Window, QColor(c.background));
            palette.setColor(QPalette::Button, QColor(c.background));
            w->setAutoFillBackground(true);
        }
        w->setPalette(palette);
    }
    for (const ButtonLook& look : buttonLooks) {
        PushButton* button = form.*look.button;
        button->setPixmapAt(panelPicture(look.image), QSize(look.width, look.height));
        button->setTooltip(QString::fromLatin1(look.tip));
        button->setText(QString());
    }
    form.pixmapLabelDropArrow->setPixmap(panelPicture("Pic_DropArrow.png"));
    form.lCDSlinkId->hide();
}

QStringList pictures()
{
    QStringList names{QStringLiteral("ZI2.duv")};
    const QString folder = imageFolderPath() + QLatin1Char('/');
    for (const ButtonLook& look : buttonLooks)
        names << folder + QLatin1String(look.image);
    names << folder + QStringLiteral("Pic_DropArrow.png");
    return names;
}

} // namespace MainPanelLook
