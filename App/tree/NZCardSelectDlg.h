#pragma once
// The card selection dialog ("Select NZ Card"): the card in the first
// removable slot of a device. It lists the card installed now, "none" and the
// cards whose databases are registered for the slot's card type; OK replaces the slot's component
// record with one built from the chosen card's database description, or only
// removes it for "none". Its layout is the form NZCardSelectDlg.ui. GUI thread.

#include "ComBase.h"
#include "FormDialog.h"
#include "KXInterfaces.h"
#include "ui_NZCardSelectDlg.h"

#include <QDialog>

#include <memory>

class CTreeCptEnum;
class CTreeModel;

class CNZCardSelectDlg : public FormDialog<Ui::CNZCardSelectDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(CNZCardSelectDlg)
public:
    explicit CNZCardSelectDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags flags = Qt::WindowFlags());
    // Deletes the loaded databases, then releases the event list.
    ~CNZCardSelectDlg() override;

    // devicePath "<device GUID>/<null GUID>"; model stays the caller's. False
    // when the device, its slot's card type or the document is missing.
    bool setDevice(IUnknown* document, CTreeModel* model, const QString& devicePath);

public slots:
    void accept() override;

private:
    bool fillCards();
    void applyCard();
    // The device's model name and the key of its first removable slot.
    bool slotOfDevice(QString& modelName, QString& slotKey) const;

    std::unique_ptr<CTreeCptEnum> m_cptEnum;
    QString m_devicePath;
    KXComPtr<IKXEventList> m_eventList;
    CTreeModel* m_model = nullptr;
    // The installed card's name; empty when the slot is empty.
    QString m_installed;
};
