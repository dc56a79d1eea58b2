#pragma once
// The scene links of the current area on the main panel: the copy of the
// area's links sorted by number, the display of the link last recalled (its
// number on the LCD and its name beside it), and the popup that recalls a
// link or asks for a new one. It owns the sorted copy and the shown link's
// position; the panel's widgets it is given. GUI thread.

#include "KXInterfaces.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

class KXSLinkInfo;
class MainDocument;
class NotifyData;
class QLabel;
class QLCDNumber;
class QMenu;

class SceneLinkDisplay : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(SceneLinkDisplay)
public:
    // The panel's widgets the display drives.
    struct Controls {
        QLCDNumber* number = nullptr;
        QLabel* name = nullptr;
        QLabel* noLink = nullptr;
    };
    // The state the window also names as its own (MainPanel.h).
    struct State {
        // The current area's scene links by position in display order; owned.
        QMap<int, KXSLinkInfo*> sceneLinks;
        // The position of the link the panel shows; -1 for none.
        int currentSceneLinkIndex = -1;
    };

    explicit SceneLinkDisplay(const MainDocument& document);
    ~SceneLinkDisplay() override;

    void setControls(const Controls& controls);
    [[nodiscard]] State& state() { return m_state; }

    // Rebuilds the sorted copy; true when the area has a link.
    bool getSceneLinkList();
    // Rebuilds it and keeps the shown link by its number.
    void refreshSceneLinks();
    void notifySLinkRecall(NotifyData* data);
    void displayOutSceneLink(DWORD number, const QString& name);
    void redrawMainPanel();
    // The link the scene link manager chose, shown whether or not known.
    void setSLinkStore(DWORD number, const QString& name);
    // The popup's items: text and id in order (-1 a separator), and the id
    // that is checked.
    void sceneLinkMenuItems(QList<QPair<QString, int>>& items, int& checked) const;
    // The popup at the pointer; the chosen id, -1 for none.
    int popupSceneLinkMenu();
    // Recalls the link the user chooses in the popup.
    void recallSceneLink();
    // The scene link list button: the popup over the area's links.
    void listButtonClicked();

signals:
    // The user chose "New..." in the popup.
    void newSceneLinkWanted();

private:
    void clearLinks();

    const MainDocument& m_document;
    Controls m_controls;
    State m_state;
};
