#pragma once
// The plain top-level widget under the main window's form: it owns the dark
// menu bar across the top of the window.

#include <QWidget>

class QMenu;
class QMenuBar;

// Top-level window with title bar, system menu and minimise button, no
// maximise button.
inline constexpr Qt::WindowFlags kMainWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                                    | Qt::WindowCloseButtonHint;

class KXMainWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KXMainWindow)
public:
    explicit KXMainWindow(QWidget* parent = nullptr, const QString& name = QString());
    ~KXMainWindow() override;

    [[nodiscard]] QMenuBar* menuBar() const { return m_menuBar; }
    // Appends popup to the menu bar under text; false, doing nothing, when the
    // popup or the menu bar is missing.
    bool insertMenu(const QString& text, QMenu* popup);

    static constexpr int menuBarHeight = 28;

private:
    QMenuBar* m_menuBar = nullptr;
};
