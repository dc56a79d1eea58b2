#pragma once
// Asks whether an existing output file may be replaced: Yes, Yes to all, No
// or Cancel. Its layout is the form OverwriteMessageBox.ui. GUI thread.

#include "FormDialog.h"
#include "ui_OverwriteMessageBox.h"

#include <QDialog>

class OverwriteMessageBox : public FormDialog<Ui_OverwriteMessageBox> {
    Q_OBJECT
    Q_DISABLE_COPY(OverwriteMessageBox)
public:
    // The codes answer() gives.
    enum Answer : int { Yes = 0, YesAll = 1, No = 2, Cancel = 3 };

    explicit OverwriteMessageBox(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                 Qt::WindowFlags flags = {});
    ~OverwriteMessageBox() override;

    // The code of the last button pressed. Closing the box any other way
    // (Escape, the title bar) counts as Cancel, so that nothing is replaced
    // without a clear Yes.
    [[nodiscard]] int answer() const { return m_answer; }

public slots:
    virtual void yesButton_clicked();
    virtual void yesAllButton_clicked();
    virtual void noButton_clicked();
    virtual void cancelButton_clicked();
    // Both texts centred; the picture becomes the standard information icon.
    virtual void setDialogText(const QString& upperText, const QString& fileName);
    void reject() override;

private:
    int m_answer = Cancel;
};
