#include "KXMainWindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QPalette>

namespace {

// The menu bar's colours per role: active, inactive, disabled.
struct RoleColours {
    QPalette::ColorRole role;
    QRgb active;
    QRgb inactive;
    QRgb disabled;
};

constexpr QRgb white = 0xFFFFFF;
constexpr QRgb black = 0x000000;
constexpr QRgb grey128 = 0x808080;

const RoleColours menuBarColours[] = {
    {QPalette::WindowText, white, white, grey128},
    {QPalette::Button, 0x333333, 0x333333, 0x333333},
    {QPalette::Light, 0x4C4C4C, 0x4C4C4C, 0x4C4C4C},
    {QPalette::Midlight, 0x3F3F3F, 0x3A3A3A, 0x3A3A3A},
    {QPalette::Dark, 0x191919, 0x191919, 0x191919},
    {QPalette::Mid, 0x222222, 0x222222, 0x222222},
    {QPalette::Text, white, white, grey128},
    {QPalette::BrightText, white, white, white},
    {QPalette::ButtonText, white, white, grey128},
    {QPalette::Base, black, black, black},
    {QPalette::Window, 0x666666, 0x666666, 0x666666},
    {QPalette::Shadow, black, black, black},
    {QPalette::Highlight, 0x000080, 0x000080, 0x000080},
    {QPalette::HighlightedText, white, white, white},
    {QPalette::Link, black, 0x0000FF, 0x0000FF},
    {QPalette::LinkVisited, black, 0xFF00FF, 0xFF00FF},
};

} // namespace

KXMainWindow::KXMainWindow(QWidget* parent, const QString& name) : QWidget(parent, kMainWindowFlags)
{
    setObjectName(name);
    m_menuBar = new QMenuBar(this);
    // As wide as the window is now; the window has a fixed size afterwards.
    m_menuBar->setGeometry(0, 0, width(), menuBarHeight);
    QPalette palette = m_menuBar->palette();
    for (const RoleColours& c : menuBarColours) {
        palette.setColor(QPalette::Active, c.role, QColor(c.active));
        palette.setColor(QPalette::Inactive, c.role, QColor(c.inactive));
        palette.setColor(QPalette::Disabled, c.role, QColor(c.disabled));
    }
    m_menuBar->setPalette(palette);
    m_menuBar->setAutoFillBackground(true);
    QFont font = m_menuBar->font();
    font.setFamily(QStringLiteral("Sorvek PJN8 Expanded"));
    font.setPointSize(9);
    m_menuBar->setFont(font);
}

KXMainWindow::~KXMainWindow()
{
    delete m_menuBar;
    m_menuBar = nullptr;
}

bool KXMainWindow::insertMenu(const QString& text, QMenu* popup)
{
    if (!popup || !m_menuBar)
        return false;
    popup->setTitle(text);
    m_menuBar->addMenu(popup);
    return true;
}
