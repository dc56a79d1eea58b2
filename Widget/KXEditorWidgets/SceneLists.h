#pragma once
// The scene trees that the scene selection dialogs show: KXERecallSceneList
// (device, amplifier and scene rows of a recall list) and KXEStoreSceneList
// (device and amplifier rows of a store list). They offer what the dialogs
// and the scene buttons need: build from a list, select an entry, read the
// chosen entry back.

#include "KXSignalTypes.h"

#include <QHash>
#include <QTreeWidget>

class KXERecallSceneList : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KXERecallSceneList)

public:
    explicit KXERecallSceneList(QWidget* parent = nullptr, const char* name = nullptr);

    using QTreeWidget::setCurrentItem;
    // Rebuilds the tree; an empty list changes nothing.
    void setSceneRecallList(const SCENE_RECALL_LIST& list);
    // Makes the row of the equal entry (isSameScene) current.
    virtual void setCurrentItem(const SCENE_RECALL_INFO& info);
    // The entry of the current row when it is selected and stands for one.
    bool getSceneRecallInfo(SCENE_RECALL_INFO& info) const;

private:
    SCENE_RECALL_LIST m_list;
    QHash<QTreeWidgetItem*, int> m_entries;
};

class KXEStoreSceneList : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KXEStoreSceneList)

public:
    explicit KXEStoreSceneList(QWidget* parent = nullptr, const char* name = nullptr);

    using QTreeWidget::setCurrentItem;
    // Rebuilds the tree: a device row per device, its amplifiers below; an
    // empty list changes nothing.
    void setSceneStoreList(const SCENE_STORE_LIST& list);
    // Selects the row whose entry has the same device and amplifier.
    virtual void setCurrentItem(const SCENE_STORE_INFO& info);
    bool getSceneStoreInfo(SCENE_STORE_INFO& info) const;

signals:
    // A click or Return on the current, selected row of an entry.
    void selectionItem();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void checkSelectionItem(QTreeWidgetItem* item);

    SCENE_STORE_LIST m_list;
    QHash<QTreeWidgetItem*, int> m_entries;
};
