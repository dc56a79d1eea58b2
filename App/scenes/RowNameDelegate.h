#pragma once
// The in-place name editor of the scene windows' lists: it opens only where
// the window allows it (a column of a row), and hands the committed text to
// the window, which writes it to the document and lets the row follow the
// document's announcement. GUI thread.

#include <QLineEdit>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

class RowNameDelegate : public QStyledItemDelegate {
public:
    using Allowed = std::function<bool(int row, int column)>;
    using Renamed = std::function<void(int row, int column, const QString& text)>;

    RowNameDelegate(QObject* parent, Allowed allowed, Renamed renamed)
        : QStyledItemDelegate(parent), m_allowed(std::move(allowed)), m_renamed(std::move(renamed))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_allowed(index.row(), index.column()))
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QStyledItemDelegate::setModelData(editor, model, index);
        const auto* line = qobject_cast<QLineEdit*>(editor);
        m_renamed(index.row(), index.column(), line ? line->text() : index.data().toString());
    }

private:
    Allowed m_allowed;
    Renamed m_renamed;
};
