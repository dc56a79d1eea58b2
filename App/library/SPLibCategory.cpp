/*
 * Edits names in one table that shows either the makers or, column by column, their series. Two
 * checkable buttons choose the view, and each switch writes the cells back into m_working before
 * the table is rebuilt, because an edit lives nowhere else until then. The caller runs initSetup,
 * the dialog and then getSetup. Index 0 of every list holds "none", so row or column i of the
 * table stands for index i + 1.
 */
#include "SPLibCategory.h"

#include "LibListManager.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidgetItem>

#include <algorithm>

namespace {

const QString kNone = QStringLiteral("none");

// Copies the maker names and then one series list per maker, index 0 included: a count of 3 copies
// series lists 0, 1 and 2.
void copyCategories(const CLibListManager& from, CLibListManager& to)
{
    to.setCategoryList(CLibListManager::Makers, 0, from.categoryList(CLibListManager::Makers, 0));
    const int makers = from.categoryCount(CLibListManager::Makers, 0);
    for (int i = 0; i < makers; ++i)
        to.setCategoryList(CLibListManager::Series, i, from.categoryList(CLibListManager::Series, i));
}

void setCell(QTableWidget* table, int row, int column, const QString& text)
{
    table->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

SPLibCategory::SPLibCategory(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(413, 469));
    // A clone, because the table deletes its own header item when viewoutList sets the column
    // count to 0.
    m_makerHeader.reset(tableCategory->horizontalHeaderItem(0)->clone());
    connect(pushButton1, &QPushButton::clicked, this, &SPLibCategory::pushButton1_clicked);
    connect(pushButton2, &QPushButton::clicked, this, &SPLibCategory::reject);
    connect(pushButtonCtgr1, &QPushButton::toggled, this, &SPLibCategory::pushButtonCtgr1_toggled);
    connect(pushButtonCtgr2, &QPushButton::toggled, this, &SPLibCategory::pushButtonCtgr2_toggled);
    m_working = std::make_unique<CLibListManager>();
}

SPLibCategory::~SPLibCategory() = default;

void SPLibCategory::initSetup(const CLibListManager* source)
{
    if (!m_working || !source)
        return;
    copyCategories(*source, *m_working);
    {
        // Unblocked, the toggled slots would store the cells of the previous view over the names
        // just copied.
        const QSignalBlocker block1(pushButtonCtgr1);
        const QSignalBlocker block2(pushButtonCtgr2);
        pushButtonCtgr1->setChecked(true);
        pushButtonCtgr2->setChecked(false);
    }
    viewoutList();
}

void SPLibCategory::getSetup(CLibListManager* target) const
{
    if (m_working && target)
        copyCategories(*m_working, *target);
}

void SPLibCategory::viewoutList()
{
    tableCategory->setRowCount(0);
    tableCategory->setColumnCount(0);
    if (pushButtonCtgr1->isChecked())
        viewoutCtgr1();
    else
        viewoutCtgr2();
}

void SPLibCategory::viewoutCtgr1()
{
    const QStringList makers = m_working->categoryList(CLibListManager::Makers, 0);
    tableCategory->setColumnCount(1);
    tableCategory->setHorizontalHeaderItem(0, m_makerHeader->clone());
    // Three entries give two rows; an empty list gives 0 instead of -1.
    tableCategory->setRowCount(std::max(0, int(makers.size()) - 1));
    for (int i = 1; i < makers.size(); ++i)
        setCell(tableCategory, i - 1, 0, makers.at(i));
}

void SPLibCategory::viewoutCtgr2()
{
    const QStringList makers = m_working->categoryList(CLibListManager::Makers, 0);
    const int columns = std::max(0, int(makers.size()) - 1);
    tableCategory->setColumnCount(columns);
    // As many rows as the longest series list: every series name is then
    // visible and editable; a shorter list leaves its lower cells empty.
    int rows = 0;
    // The counts include "none": 4 and 2 give 3 rows.
    for (int i = 0; i < columns; ++i)
        rows = std::max(rows, m_working->categoryCount(CLibListManager::Series, i + 1) - 1);
    tableCategory->setRowCount(rows);
    for (int i = 0; i < columns; ++i) {
        // Each column is headed by its maker's name, which the user just
        // edited in the maker view.
        tableCategory->setHorizontalHeaderItem(i, new QTableWidgetItem(makers.at(i + 1)));
        const QStringList series = m_working->categoryList(CLibListManager::Series, i + 1);
        for (int j = 1; j < series.size(); ++j)
            setCell(tableCategory, j - 1, i, series.at(j));
    }
}

void SPLibCategory::pushButtonCtgr1_toggled(bool on)
{
    // A click on the view already shown unchecks its button. It is checked again with signals
    // blocked, since toggled(true) would store the maker cells as series.
    if (!on) {
        const QSignalBlocker block(pushButtonCtgr1);
        pushButtonCtgr1->setChecked(true);
        return;
    }
    // The other button's slot would check it again if its signal came through.
    const QSignalBlocker block(pushButtonCtgr2);
    storeSeries();
    pushButtonCtgr2->setChecked(false);
    viewoutList();
}

void SPLibCategory::pushButtonCtgr2_toggled(bool on)
{
    if (!on) {
        const QSignalBlocker block(pushButtonCtgr2);
        pushButtonCtgr2->setChecked(true);
        return;
    }
    const QSignalBlocker block(pushButtonCtgr1);
    // Must come before viewoutList, which clears the cells and takes the column headings from the
    // stored makers.
    storeMakers();
    pushButtonCtgr1->setChecked(false);
    viewoutList();
}

void SPLibCategory::pushButton1_clicked()
{
    // Only the visible view can hold unsaved edits; the other was stored at the last switch.
    if (pushButtonCtgr1->isChecked())
        storeMakers();
    else if (pushButtonCtgr2->isChecked())
        storeSeries();
    accept();
}

QString SPLibCategory::cellText(int row, int column) const
{
    const QTableWidgetItem* item = tableCategory->item(row, column);
    return item ? item->text() : QString();
}

void SPLibCategory::storeMakers()
{
    // "none" goes back to index 0, so the names after it keep their indices.
    QStringList names{kNone};
    for (int row = 0; row < tableCategory->rowCount(); ++row)
        names.append(cellText(row, 0));
    m_working->setCategoryList(CLibListManager::Makers, 0, names);
}

// With 3 rows and a count of 2 for a maker, own is 1: "none" and one name are written back, and
// the two blank cells below are not taken as names.
void SPLibCategory::storeSeries()
{
    for (int column = 0; column < tableCategory->columnCount(); ++column) {
        // Only the rows that hold one of the maker's series are its own: the
        // cells below them exist for longer lists of other makers.
        const int own =
            std::min(tableCategory->rowCount(), m_working->categoryCount(CLibListManager::Series, column + 1) - 1);
        QStringList names{kNone};
        for (int row = 0; row < own; ++row)
            names.append(cellText(row, column));
        m_working->setCategoryList(CLibListManager::Series, column + 1, names);
    }
}
