#pragma once
// The dialogs with which the property dialogs of the scene recall and scene
// store buttons choose a scene. The lists belong to the caller and must
// outlive the dialog; the property dialog creates a dialog per opening and
// deletes it after exec returns.
//
// Entries of a store list with a null amplifier and a count other than 0 are
// never shown; every position below counts shown entries only.

#include "FormDialog.h"
#include "KXSignalTypes.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeWidget;
class KXERecallSceneList;
class KXEStoreSceneList;

class KXESceneRecallDialog : public CodeLayoutDialog<QDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXESceneRecallDialog)

public:
    KXESceneRecallDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags flags = {});

    void setSceneRecallList(const SCENE_RECALL_LIST* list);
    void setCurrentItem(const SCENE_RECALL_INFO& info);
    bool getSceneRecallInfo(SCENE_RECALL_INFO& info) const;

    [[nodiscard]] KXERecallSceneList* sceneList() const { return m_pListViewScene; }

    void languageChange() override;

private:
    QGridLayout* m_pDlgLayout;
    KXERecallSceneList* m_pListViewScene;
    QPushButton* m_pButtonOK;
    QPushButton* m_pButtonCancel;
    const SCENE_RECALL_LIST* m_pSceneRecallList = nullptr;
};

// A combo box of the shown entries whose drop-down is the scene store tree.
class KXESceneStoreComboBox : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY(KXESceneStoreComboBox)

public:
    explicit KXESceneStoreComboBox(QWidget* parent = nullptr, const char* name = nullptr);

    void setSceneStoreList(const SCENE_STORE_LIST* list);
    // Makes the entry's position current without emitting activated.
    void setCurrentItem(const SCENE_STORE_INFO& info);
    // Opens the tree under the box; nothing before the first list.
    void showPopup() override;

    [[nodiscard]] QFrame* dropDown() const { return m_pFrame; }
    [[nodiscard]] KXEStoreSceneList* sceneTree() const { return m_pSceneList; }

public slots:
    void itemSelected();

private:
    QPointer<QFrame> m_pFrame;
    QPointer<KXEStoreSceneList> m_pSceneList;
    const SCENE_STORE_LIST* m_pSceneStoreList = nullptr;
};

class KXESceneStoreDialog : public CodeLayoutDialog<QDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXESceneStoreDialog)

public:
    KXESceneStoreDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags flags = {});

    void setSceneStoreList(const SCENE_STORE_LIST* list);
    void setCurrentItem(const SCENE_STORE_INFO& info);
    // False without a selected row or without an entry at the box's position.
    bool getSceneStoreInfo(SCENE_STORE_INFO& info) const;

    [[nodiscard]] KXESceneStoreComboBox* comboBox() const { return m_pComboBoxDevAmp; }
    [[nodiscard]] QTreeWidget* sceneTable() const { return m_pListViewScene; }

    void languageChange() override;

public slots:
    void changeItem(int index);

private:
    QGridLayout* m_pDlgLayout;
    QHBoxLayout* m_pLayout3;
    QLabel* m_pLabelDevAmp;
    KXESceneStoreComboBox* m_pComboBoxDevAmp;
    QTreeWidget* m_pListViewScene;
    QPushButton* m_pButtonOK;
    QPushButton* m_pButtonCancel;
    const SCENE_STORE_LIST* m_pSceneStoreList = nullptr;
};

// The shown entry at a position of the shown entries, or null.
[[nodiscard]] const SCENE_STORE_INFO* shownSceneStoreEntry(const SCENE_STORE_LIST* list, int position);
// The position among the shown entries of the first one with the same device
// and amplifier; the number of shown entries when none matches.
[[nodiscard]] int shownSceneStorePosition(const SCENE_STORE_LIST* list, const SCENE_STORE_INFO& info);
