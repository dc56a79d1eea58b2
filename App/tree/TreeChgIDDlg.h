#pragma once
// The change-ID dialog of the tree: a new ID for a device or an amp, chosen
// from the IDs of its model's range that no other device of the area (no
// other amp of the device) holds. It writes the chosen ID itself, after
// checking it against the document once more. Its layout is the form
// TreeChgIDDlg.ui. GUI thread.
//
// Device IDs are stored as shown; an amp's stored number is the ID shown plus
// 1 (0 meaning none).

#include "ComBase.h"
#include "FormDialog.h"
#include "KXInterfaces.h"
#include "ui_TreeChgIDDlg.h"

#include <QDialog>
#include <QStringList>

class CTreeModel;

class CTreeChgIDDlg : public FormDialog<Ui::CTreeChgIDDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(CTreeChgIDDlg)
public:
    explicit CTreeChgIDDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags flags = Qt::WindowFlags());
    // Releases the client services and the event list.
    ~CTreeChgIDDlg() override;

    // path: a device GUID text (type DocGuid::Device) or "<device>/<amp>"
    // (DocGuid::Amplifier); model stays the caller's. False, after any message
    // (a failed read, no free ID), when the dialog cannot be used.
    bool setTarget(IUnknown* document, const QString& path, const GUID& type, CTreeModel* model);

    // The free IDs, ascending, and the current ID, as decimal texts. Amp IDs
    // start at max(first, 1) - 1 of the model's range, never at -1.
    virtual bool deviceIds(QStringList& freeIds, QString& current);
    virtual bool ampIds(QStringList& freeIds, QString& current);

public slots:
    // Writes the chosen ID unless it was taken meanwhile (or the amp is not
    // virtual), then closes as accepted either way.
    void accept() override;

protected:
    virtual bool fillIds();
    // Always false: its result is not used.
    virtual bool applyId(ushort id);
    virtual bool setDeviceId(ushort id);
    virtual bool setAmpId(ushort id);

private:
    [[nodiscard]] QString idText(const QString& decimal) const;
    // The range "<first>/<last>" of the model's ID space.
    bool idRange(const QString& modelName, long& first, long& last) const;

    CTreeModel* model = nullptr;
    KXComPtr<IKXEventList> eventList;
    QString itemPath;
    GUID itemType{};
    KXComPtr<IKXClientServices> clientServices;
    bool hexIds = false;
};
