#pragma once
// The scene trees from which a scene button's dialogs pick what the button
// is bound to: KXERecallSceneList (the area's scene links, then per device
// and amplifier the amplifier's scenes) and KXEStoreSceneList (the devices
// and amplifiers scenes can be stored to). Both are filled from the lists
// the editor window builds and keep a copy of every record beside the row
// that shows it, in the order the records came; neither talks to the
// document. Rows are sorted by their text, ascending.
//
// GUI thread only.

#include "KXSignalTypes.h"

#include <QList>
#include <QPair>
#include <QTreeWidget>

class KXERecallSceneList : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KXERecallSceneList)

public:
    explicit KXERecallSceneList(QWidget* parent = nullptr, const char* name = nullptr);

    // A scene row's text: the number, one digit written with a leading 0,
    // " : " and the name.
    [[nodiscard]] static QString sceneText(int number, const QString& name);

    using QTreeWidget::setCurrentItem;
    // Rebuilds the tree; an empty list leaves the tree as it was.
    void setSceneRecallList(const SCENE_RECALL_LIST& list);
    // The record of the current row when that row is selected and is a
    // scene or scene link.
    bool getSceneRecallInfo(SCENE_RECALL_INFO& info) const;

public slots:
    // Makes the row of the first equal record (isSameScene) current.
    virtual void setCurrentItem(const SCENE_RECALL_INFO& info);

private:
    QList<QPair<SCENE_RECALL_INFO, QTreeWidgetItem*>> m_entries;
};

class KXEStoreSceneList : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KXEStoreSceneList)

public:
    explicit KXEStoreSceneList(QWidget* parent = nullptr, const char* name = nullptr);

    using QTreeWidget::setCurrentItem;
    // Rebuilds the tree: a row per device, holding its first record and
    // selectable only when that record has no amplifiers of its own to
    // count, and below it a row per amplifier; an empty list leaves the
    // tree as it was.
    void setSceneStoreList(const SCENE_STORE_LIST& list);
    bool getSceneStoreInfo(SCENE_STORE_INFO& info) const;

public slots:
    // Selects the row of the first record with the same device and
    // amplifier.
    virtual void setCurrentItem(const SCENE_STORE_INFO& info);
    // A click or Return on the current, selected row of a record reports
    // that record.
    void checkSelectionItem(QTreeWidgetItem* item);

signals:
    // Every emission of the first is followed by the second.
    void selectionItem(SCENE_STORE_INFO& info);
    void selectionItem();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QPair<SCENE_STORE_INFO, QTreeWidgetItem*>> m_entries;
};
