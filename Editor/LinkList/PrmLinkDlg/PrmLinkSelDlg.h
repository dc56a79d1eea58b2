#pragma once
// The modal choice of the member that the others of a local link follow: a
// member parameter of a parameter link, or a component of a component link.
// The link window makes it once, fills it from the row concerned and reads
// the choice after selectOK; the dialog writes nothing.

#include "FormDialog.h"
#include "ui_PrmLinkSelDlg.h"

#include <QDialog>
#include <QMap>

class QTreeWidgetItem;

class KXEPrmLinkSelDlg : public FormDialog<Ui::KXEPrmLinkSelDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEPrmLinkSelDlg)

public:
    explicit KXEPrmLinkSelDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags flags = Qt::WindowFlags());

    // Lists the candidates of the row's link (rows must be LinkTreeRow); a
    // row of another kind leaves the list empty and the texts as they were.
    void setLinkItem(QTreeWidgetItem* row);
    // The row of the chosen entry; null when the list is empty.
    [[nodiscard]] QTreeWidgetItem* selectedItem() const;

    // The caller's pending request (a menu id, or -1).
    int m_nRequest = -1;

signals:
    void selectOK();

private:
    QMap<int, QTreeWidgetItem*> m_itemByIndex;
};
