#pragma once
// The about box: the program's icon, its name and version and our notice of
// rights, at a fixed size. Its layout is the form AboutDlg.ui. GUI thread.

#include "KXInterfaces.h"
#include "FormDialog.h"
#include "ui_AboutDlg.h"

#include <QDialog>

class AboutDlg : public FormDialog<Ui_AboutDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(AboutDlg)
public:
    explicit AboutDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags flags = {});
    ~AboutDlg() override;

    // Shows the application object's "version" property, without its first
    // character when that is not a digit ("V1.4" shows 1.4).
    void setVersion();
    // The main window's preparation: setVersion; always true. Neither
    // argument is used.
    bool setDocument(IUnknown* document, const QString& argument = QString());
};
