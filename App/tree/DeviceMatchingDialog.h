#pragma once
// The "Device Matching" dialog: ties a device entry of the project to another
// entry of the same model by moving the MAC text, by which the device is known
// on the network, between the two records. A source in an area swaps MAC
// texts with the chosen device; a source without an area hands its MAC text
// to the chosen device and is removed. Its layout is the form
// DeviceMatchingDialog.ui. GUI thread.
//
// Matching is refused to a user whose role for the source's area lacks right
// bit 0, and for a source without an area whenever the project uses access
// management. A swap whose second write fails writes the first record back,
// so two devices never keep the same MAC text.

#include "ComBase.h"
#include "FormDialog.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "ui_DeviceMatchingDialog.h"

#include <QDialog>
#include <QMap>
#include <QPixmap>

class CTreeIconManager;

class CDeviceMatchingDialog : public FormDialog<Ui::CDeviceMatchingDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(CDeviceMatchingDialog)
public:
    explicit CDeviceMatchingDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                   Qt::WindowFlags flags = Qt::WindowFlags());
    ~CDeviceMatchingDialog() override;

    // host is the document; icons stay the caller's. False when the document
    // cannot be used or the source cannot be matched (the list and OK are
    // then disabled, Cancel remains).
    virtual bool setup(IUnknown* host, const QString& deviceGuid, CTreeIconManager* icons);
    virtual bool loadSource(const QString& deviceGuid);
    // Whether the logged-on user may match this source.
    virtual bool showSourceDevice(const QString& deviceGuid);
    virtual QPixmap stateIcon(const QString& statePath, const QString& model);
    virtual bool readDeviceState(const QString& statePath, DWORD& state);
    virtual bool readDeviceStateInUpdate(const QString& statePath, DWORD& state);
    virtual bool isFreeForMatching(const QString& statePath);
    virtual bool isConnected(const QString& statePath);
    virtual bool isConnectedInUpdate(const QString& statePath);
    virtual bool fillCandidates();
    // The work of OK; asks, applies and reports a failure.
    virtual bool matchSelected();
    virtual bool applyMatch(const tagKXDEV& selected);
    virtual bool takeOverMac(const tagKXDEV& selected);
    virtual bool swapMac(const tagKXDEV& selected);
    virtual bool removeSource();
    // The GUID text of the device that now carries the source's identity;
    // null until a match succeeded.
    [[nodiscard]] virtual QString matchedDevice() const { return matched; }

public slots:
    void pushButtonOnOK_clicked();
    void pushButtonOnCancel_clicked();

private:
    void init();
    void clearCandidateMap();
    // Whether the logged-on user's role for the area grants right bit 0.
    [[nodiscard]] bool areaPermitted(const GUID& area);
    [[nodiscard]] QString numberText(WORD number) const;
    bool writeDevice(const tagKXDEV& record);

    KXDevInfo source;
    KXComPtr<IKXClientServices> clientServices;
    KXComPtr<IKXEventList> eventList;
    KXComPtr<IUnknown> host;
    QMap<QTreeWidgetItem*, KXDevInfo*> candidates;
    KXUserInfo user;
    QString matched;
    CTreeIconManager* icons = nullptr;
    bool hexIds = false;
    QPixmap modelPicture;
};
