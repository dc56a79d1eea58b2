#pragma once
// The choice of the library files that a project saved under a new name takes
// along: the "Library" folder of the user library folder as a tree of check
// boxes, one per folder and one per component library or library list file,
// all ticked at the start. Its layout is the form LibrarySelectDlg.ui. GUI
// thread.

#include "FormDialog.h"
#include "KXInterfaces.h"
#include "ui_LibrarySelectDlg.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class CCustomCheckListItem;
class QTreeWidgetItem;

class LibrarySelectDlg : public FormDialog<Ui_LibrarySelectDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(LibrarySelectDlg)
public:
    explicit LibrarySelectDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags flags = {});
    ~LibrarySelectDlg() override;

    // Takes the document's client services from host (borrowed, as the main
    // window hands its document to its dialogs) and fills the tree from the
    // user library folder; false without them or without that preference.
    bool setup(IUnknown* host);
    // The full paths, "/" separated, of every ticked library file.
    [[nodiscard]] QStringList selectedLibraries() const;

public slots:
    virtual void pushButtonSelectAll_clicked();
    virtual void pushButtonClearAll_clicked();
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();
    // Gives the item's state to its whole subtree, then ticks each ancestor
    // that keeps a ticked child and unticks the others.
    virtual void listViewLibrary_pressed(QTreeWidgetItem* item);

private:
    bool fillFromPreference();
    bool fillFolder(const QString& folder);
    void fillChildren(const QString& folder, CCustomCheckListItem* parent);
    void setAllEnabled(bool on);
    void checkChanged(QTreeWidgetItem* item, int column);

    QHash<QTreeWidgetItem*, QString> m_files;
    KXComPtr<IKXClientServices> m_services;
    // While the dialog itself sets check states, a change is not the user's.
    bool m_settingChecks = false;
};
