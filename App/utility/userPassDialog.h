#pragma once
// Asks for the four digits of a device's front-panel lock password, one box
// per digit. The caller presets four values to -1, runs exec and, when it was
// accepted, reads them with getPassword; an empty box reads -1. The dialog
// checks nothing else and keeps nothing: the digits are a secret and are
// never logged or traced. GUI thread, modal.

#include "FormDialog.h"
#include "ui_userPassDialog.h"

#include <QDialog>

class userPassDialog : public FormDialog<Ui_userPassDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(userPassDialog)
public:
    explicit userPassDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                            Qt::WindowFlags flags = {});
    ~userPassDialog() override;

    virtual void getPassword(short& digit1, short& digit2, short& digit3, short& digit4);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    virtual void lineEdit1_textChanged(const QString& text);
    virtual void lineEdit2_textChanged(const QString& text);
    virtual void lineEdit3_textChanged(const QString& text);

protected:
    // 0 to 9 for a box holding exactly one digit, else -1.
    [[nodiscard]] virtual short digitValue(QLineEdit* lineEdit);

private:
    void init();
    // Focus and selection on the box, as stepping between the digits leaves it.
    static void focusBox(QLineEdit* box);
};
