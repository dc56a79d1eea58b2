#pragma once
// A concrete tree view for the tests of the base: its own operations record
// what reaches them; rows are found by the path in column 1.

#include "TreeListView.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

// Runs act; every message box that opens meanwhile is closed as a user
// would close it, its text kept.
inline QStringList closingBoxes(const std::function<void()>& act)
{
    QStringList texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&texts] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            box->done(0);
        }
    });
    poll.start(0);
    act();
    return texts;
}

class TestTreeView : public CTreeListView {
public:
    static constexpr int pathColumn = 1;

    using CTreeListView::CTreeListView;

    bool notify(int, NotifyData*) override { return false; }
    void execMenuCommand(int, QStringList) override {}
    bool getRenameInfo(QString, QString&, QString&, QString&) override { return false; }
    bool getChangeIdInfo(QString, QString&, QString&, GUID&) override { return false; }
    bool setLabel(QString, QString) override { return false; }
    bool updateItemIcons(QTreeWidgetItem* item, int state) override
    {
        calls << QStringLiteral("icons %1 %2").arg(item ? item->text(0) : QString()).arg(state);
        return true;
    }
    // With the row that is current at that moment.
    void keyCommand(int key) override
    {
        calls << QStringLiteral("key %1 at %2").arg(key).arg(currentItem() ? currentItem()->text(0) : QString());
    }
    QTreeWidgetItem* findItemByPath(QString path) override
    {
        const QList<QTreeWidgetItem*> found = findItems(path, Qt::MatchExactly | Qt::MatchRecursive, pathColumn);
        return found.isEmpty() ? nullptr : found.first();
    }
    void slotCurrentChanged(QTreeWidgetItem*) override {}
    void slotMouseButtonPressed(int, QTreeWidgetItem*, const QPoint&, int) override {}
    void slotDoubleClicked(QTreeWidgetItem*) override {}

    QStringList calls;
};
