#include "MainPanel.h"

#include "AlertDlg.h"
#include "AutoIpAssignDlg.h"
#include "DialogFlags.h"
#include "EmbeddedImages.h"
#include "KXInfo.h"
#include "MainLog.h"
#include "MyMessageBox.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSplashScreen>
#include <QTimer>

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

MainPanel::MainPanel(QWidget* parent, const QString& name)
    : KXMainWindow(parent, name.isEmpty() ? QStringLiteral("MainPanel") : name)
{
    const QString objectName = this->objectName();
    setupUi(this);
    // setupUi names the window after the form; a name the creator gave wins.
    setObjectName(objectName);
    languageChange();
    setMinimumSize(668, 65);
    setMaximumSize(668, 65);
    resize(minimumSizeHint().expandedTo(QSize(668, 65)));
    connectWidgets();
    initMainPanel();
}

MainPanel::~MainPanel()
{
    teardownMainPanel();
}

void MainPanel::languageChange()
{
    setWindowTitle(tr("Tarnel"));
    groupBase->setTitle(QString());
    for (QPushButton* b :
         {pushBtnSoloMode, pushBtnSceneLinkList, pushBtnSolo, pushBtnSceneLinkDlg, pushBtnSync,
          toolBtnCustomControlPanel, toolBtnEventLog, toolBtnSceneDlg, toolBtnDeviceInformation, toolBtnTreeView}) {
        b->setText(QString());
        // The image buttons show their tips in a window of their own; a
        // toolkit tip as well would lie over it.
        b->setToolTip(QString());
    }
    toolBtnTreeView->setText(tr("pushButton4"));
    textLabelSceneName->setText(tr("---"));
    textLSoloMode->setText(tr(" Mix"));
    labeLEdit->setText(tr(" ---"));
}

void MainPanel::connectWidgets()
{
    connect(pushBtnSoloMode, &QPushButton::clicked, this, [this] { pushBtnSoloMode_clicked(); });
    connect(pushBtnSceneLinkList, &QPushButton::clicked, this, [this] { pushBtnSceneLinkList_clicked(); });
    connect(pushBtnSolo, &QPushButton::clicked, this, [this] { pushBtnSolo_clicked(); });
    connect(pushBtnSceneLinkDlg, &QPushButton::clicked, this, [this] { pushBtnSceneLinkDlg_clicked(); });
    connect(pushBtnSceneLinkDlg, &QPushButton::released, this, [this] { pushBtnSceneLinkDlg_released(); });
    connect(pushBtnSync, &QPushButton::clicked, this, [this] { pushBtnSync_clicked(); });
    connect(toolBtnCustomControlPanel, &QPushButton::clicked, this, [this] { toolBtnCustomControlPanel_clicked(); });
    connect(toolBtnEventLog, &QPushButton::clicked, this, [this] { toolBtnEventLog_clicked(); });
    connect(toolBtnEventLog, &QPushButton::released, this, [this] { toolBtnEventLog_released(); });
    connect(toolBtnSceneDlg, &QPushButton::clicked, this, [this] { toolBtnSceneManager_clicked(); });
    connect(toolBtnSceneDlg, &QPushButton::released, this, [this] { toolBtnSceneDlg_released(); });
    connect(toolBtnTreeView, &QPushButton::clicked, this, [this] { toolBtnTreeView_clicked(); });
    connect(toolBtnTreeView, &QPushButton::released, this, [this] { toolBtnTreeView_released(); });
    connect(toolBtnDeviceInformation, &QPushButton::clicked, this, [this] { toolBtnDeviceInformation_clicked(); });
    connect(toolBtnDeviceInformation, &QPushButton::released, this, [this] { toolBtnDeviceInformation_released(); });
}

void MainPanel::initMainPanel()
{
    if (!buildMenus())
        qCWarning(lcMain) << "the menus could not be built";
    autoSaveTimer = new QTimer(this);
    alertDlg = new AlertDlg(this, nullptr, false, kDialogFrameFlags);
    setUpAppearance();
    connectMenus();
}

void MainPanel::setUpAppearance()
{
    setAcceptDrops(true);
    setWindowTitle(QStringLiteral("Tarnel"));
    setWindowIcon(QPixmap::fromImage(embeddedImage(QStringLiteral("ZI2.duv"))));
    for (const FormColours& c : formColours) {
        QWidget* w = qstrcmp(c.widget, "MainPanel") == 0 ? this : findChild<QWidget*>(QLatin1String(c.widget));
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
        PushButton* button = this->*look.button;
        button->setPixmapAt(panelPicture(look.image), QSize(look.width, look.height));
        button->setTooltip(QString::fromLatin1(look.tip));
        button->setText(QString());
    }
    pixmapLabelDropArrow->setPixmap(panelPicture("Pic_DropArrow.png"));
    lCDSlinkId->hide();
    displayOutPjFileName(QString(), false);
    actionSoloMasterEnable->setChecked(false);
    actionSoloMasterEnable->setEnabled(false);
    actionSoloMasterDisable->setChecked(true);
    actionSoloMasterDisable->setEnabled(false);
    actionSoloMix->setChecked(true);
    actionSoloMix->setEnabled(false);
    actionSoloLast->setCheckable(false);
    actionSoloLast->setEnabled(false);
}

void MainPanel::connectMenus()
{
    connect(fileMenu, &QMenu::aboutToShow, this, &MainPanel::fileMenuAboutToShow);
    connect(viewMenu, &QMenu::aboutToShow, this, &MainPanel::viewMenuAboutToShow);
    connect(deviceSetupMenu, &QMenu::aboutToShow, this, &MainPanel::deviceSetupMenuAboutToShow);
    connect(toolsMenu, &QMenu::aboutToShow, this, &MainPanel::toolsMenuAboutToShow);
    connect(aboutMenu, &QMenu::aboutToShow, this, &MainPanel::aboutMenuAboutToShow);
    for (QMenu* menu : {fileMenu, viewMenu, deviceSetupMenu, toolsMenu, aboutMenu})
        connect(menu, &QMenu::aboutToHide, this, &MainPanel::menuAboutToHide);
    connect(autoSaveTimer, &QTimer::timeout, this, [this] { slotAutoSaveTimeOut(); });
}

void MainPanel::teardownMainPanel()
{
    for (QPointer<QWidget>& window : m_subWindows)
        deleteSubWindow(window);
    m_subWindows.fill(nullptr);
    delete m_autoIpAssignDlg.data();
    delete alertDlg;
    alertDlg = nullptr;
    delete autoSaveTimer;
    autoSaveTimer = nullptr;
    qDeleteAll(sceneLinks);
    sceneLinks.clear();
    qDeleteAll(panels);
    panels.clear();
    qDeleteAll(panelActions);
    panelActions.clear();
    destroyMenus();
}

void MainPanel::setSplashScreen(QSplashScreen* splash)
{
    if (splash)
        m_splash = splash;
}

void MainPanel::actionExit_activated()
{
    close();
}
