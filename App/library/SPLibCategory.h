#pragma once
// The names of a library's categories edited on a private copy: the makers
// in one view, every maker's series in the other, "none" never shown. The
// number of makers and series comes from the list handed in; only names
// change, and only on OK. Its layout is the form SPLibCategory.ui. GUI thread.

#include "FormDialog.h"
#include "ui_SPLibCategory.h"

#include <QDialog>

#include <memory>

class CLibListManager;
class QTableWidgetItem;

class SPLibCategory : public FormDialog<Ui_SPLibCategory> {
    Q_OBJECT
    Q_DISABLE_COPY(SPLibCategory)
public:
    explicit SPLibCategory(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags flags = {});
    ~SPLibCategory() override;

    // Copies source's category names into the working list; maker view.
    void initSetup(const CLibListManager* source);
    // Copies the working list's category names into target.
    void getSetup(CLibListManager* target) const;

public slots:
    virtual void viewoutList();
    virtual void viewoutCtgr1();
    virtual void viewoutCtgr2();
    virtual void pushButtonCtgr1_toggled(bool on);
    virtual void pushButtonCtgr2_toggled(bool on);
    virtual void pushButton1_clicked();

private:
    void storeMakers();
    void storeSeries();
    [[nodiscard]] QString cellText(int row, int column) const;

    std::unique_ptr<CLibListManager> m_working;
    // The form's label of the maker view, kept: a series view drops it.
    std::unique_ptr<QTableWidgetItem> m_makerHeader;
};
