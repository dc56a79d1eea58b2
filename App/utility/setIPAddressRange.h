#pragma once
// The range of addresses the built-in DHCP service hands out: the first three
// octets are the chosen interface's network and only shown; the user edits
// the last octet of the first address (From) and of the last (To). OK needs
// two non-empty values from 1 to 254 with From <= To, and while it is off a
// line under the fields says which rule the entry breaks; leaving either
// field with To below From (or To empty) copies the From text into To. The caller
// makes one for each use, fills it with setRange, runs it and reads the texts
// back with getRange. GUI thread.

#include "WinTypes.h"
#include "FormDialog.h"
#include "ui_setIPAddressRange.h"

#include <QDialog>

class setIPAddressRange : public FormDialog<Ui_setIPAddressRange> {
    Q_OBJECT
    Q_DISABLE_COPY(setIPAddressRange)
public:
    explicit setIPAddressRange(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                               Qt::WindowFlags flags = {});
    ~setIPAddressRange() override;

    // address: the three prefix octets and the last octet of the first
    // address; null disables the form and fills nothing. Always true.
    virtual bool setRange(const BYTE* address, BYTE toLast);
    // The two line edits' texts as typed. Always true.
    virtual bool getRange(QString& from, QString& to);

public slots:
    virtual void buttonOK_clicked();
    virtual void buttonCancel_clicked();
    virtual void lineEditFromIpAddress_textChanged(const QString& text);
    virtual void lineEditToIpAddress_textChanged(const QString& text);
    virtual void lineEditFromIpAddress_lostFocus();
    virtual void lineEditToIpAddress_lostFocus();

protected:
    // The line edits' lost focus, which Qt 6 line edits do not signal.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Both texts as the 16-bit numbers the checks compare (0 for no number).
    [[nodiscard]] quint16 fromValue() const;
    [[nodiscard]] quint16 toValue() const;
    void correctTo();
    // Why OK is off, in the range rules' terms (the numbers come from the
    // validators' limits, hence computed); empty while it is on.
    [[nodiscard]] QString refusal() const;
    void showRefusal();
};
