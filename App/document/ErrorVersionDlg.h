#pragma once
// The list of devices whose firmware this release does not support, shown
// before an operation that would talk to them. This is the dialog's least
// form: the devices with their name, ID and model; the device state, address
// and version columns and the maker's web page come with the device utility
// dialogs.
//
// Made with the parent, filled once by initialize, run modally and deleted by
// the caller. GUI thread.

#include "KXInterfaces.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class ErrorVersionDlg : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(ErrorVersionDlg)

public:
    ErrorVersionDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags flags = {});
    ~ErrorVersionDlg() override;

    // Lists count records of devices (still the caller's). False, and the
    // dialog must not be shown, without a document that answers IKXEventList
    // or without devices.
    bool initialize(IUnknown* host, ULONG count, const tagKXDEV* devices);

    [[nodiscard]] QTreeWidget* deviceList() const { return m_listViewDevice; }

public slots:
    virtual void languageChange();

private slots:
    void pushButtonClese_clicked();

private:
    void init();

    QLabel* m_textLabelMsg = nullptr;
    QTreeWidget* m_listViewDevice = nullptr;
    QPushButton* m_pushButtonClese = nullptr;
};
