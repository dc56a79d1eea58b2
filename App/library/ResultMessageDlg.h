#pragma once
// The end of a conversion run: a message line and a scrollable list of file
// names. Its layout is the form ResultMessageDlg.ui. GUI thread.

#include "FormDialog.h"
#include "ui_ResultMessageDlg.h"

#include <QDialog>

class ResultMessageDlg : public FormDialog<Ui_ResultMessageDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(ResultMessageDlg)
public:
    explicit ResultMessageDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags flags = {});
    ~ResultMessageDlg() override;

    // The list is shown as plain text: file names are shown as they are,
    // never read as markup.
    void setResultText(const QString& message, const QString& text);

public slots:
    virtual void okButton_clicked();
};
