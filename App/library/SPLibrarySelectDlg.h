#pragma once
// "Add Item": the component library files a user may add to the selected
// devices' library lists, as a tree of check boxes: the application's own
// library folder at the top level, then "Project Library", "User Library" and
// whatever files "&Browse..." picked. Its layout is the form
// SPLibrarySelectDlg.ui. GUI thread.

#include "FormDialog.h"
#include "ui_SPLibrarySelectDlg.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class QTreeWidgetItem;
class SortedCheckListItem;

class SPLibrarySelectDlg : public FormDialog<Ui_SPLibrarySelectDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(SPLibrarySelectDlg)
public:
    explicit SPLibrarySelectDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                Qt::WindowFlags flags = {});
    ~SPLibrarySelectDlg() override;

    void setProjectLibrary(const QString& folder);
    // The folder's one-way speaker processor libraries under "User Library".
    void setUserLibrary(const QString& folder);
    // The folder below the user library folder whose libraries
    // setUserLibrary lists, "/" separated.
    [[nodiscard]] static QString userLibraryFolder(const QString& folder);
    // The ticked files' paths in tree order; empty after Cancel.
    [[nodiscard]] QStringList selectedFiles() const;

public slots:
    virtual void pushButtonAddFolder_clicked();
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();
    // Gives the row's state to its subtree, then to its ancestors as far as
    // an unticked row leaves them without a ticked descendant.
    virtual void listViewSpLibrary_pressed(QTreeWidgetItem* row);

protected:
    // The files "&Browse..." lets the user pick; a seam for tests.
    virtual QStringList browseFiles();

private:
    void addFolderItems(const QString& path, QTreeWidgetItem* parent);
    SortedCheckListItem* addRow(QTreeWidgetItem* parent, const QString& text);
    void collect(const QTreeWidgetItem* row, QStringList& out) const;
    void checkChanged(QTreeWidgetItem* row, int column);

    QHash<const QTreeWidgetItem*, QString> m_files;
    QString m_browseFolder;
    // While the dialog itself sets check states, a change is not the user's.
    bool m_settingChecks = false;
};
