#pragma once
// The individual event log: the modal dialog in which the event log window
// shows the kept logs of one device or amplifier one by one, those of one log
// ID, or with "&All logs" (or for log ID 0) those of all its log IDs. It shows
// the device's ID and label, its network status picture and its IP address.
// After set-up it works only on its own copies, so that the event log window
// may change or drop the entry while the dialog runs. GUI thread.

#include "FormDialog.h"
#include "KXInterfaces.h"
#include "LogStore.h"
#include "ui_EventLogDetail.h"

#include <QDialog>
#include <QIcon>
#include <QMap>
#include <QPixmap>

class EventLogDetail : public FormDialog<Ui_EventLogDetail> {
    Q_OBJECT
    Q_DISABLE_COPY(EventLogDetail)
public:
    // The columns of listViewLog; Marker holds the selected log ID for its
    // rows and nothing for the rows "&All logs" adds, and is never shown.
    enum Column { LogId, AlertText, Status, DeviceTime, Received, Marker };

    explicit EventLogDetail(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                            Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                    | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ~EventLogDetail() override;

    // Fills the dialog for the entry under key (device-log key), log ID logID
    // (0: all logs), with the area names of the event log window, the four
    // severity pictures and the resolved one. False for a null document, entry
    // or picture array, a missing interface, an unreadable ID display
    // preference or a failed copy of the logs; the caller then does not show
    // it.
    bool setupDetail(IUnknown* document, const QString& key, DWORD logID, const CFromDeviceInfo* entry,
                     const QMap<QString, QString>& areaNames, const QPixmap* severityPictures,
                     const QPixmap& resolvedPicture);

    // The file of the network status picture for a series and status;
    // empty for a status outside 0 to 3 or a series that is not one plain
    // file-name component.
    [[nodiscard]] static QString statusPicturePath(const QString& series, LONG status);
    // The address as "%03d.%03d.%03d.%03d", most significant byte first.
    [[nodiscard]] static QString addressText(DWORD address);
    // The file of the picture textLabelMode shows; empty for none.
    [[nodiscard]] const QString& statusPicture() const { return m_statusPicture; }

public slots:
    void pushButton2_toggled(bool on);

private:
    void fillDevice(const QString& key);
    void showStatus(const QString& key);
    void showAddress(const QString& deviceId);
    bool loadLogs(DWORD logID);
    void addRows(const QList<tagLOGITEMS>& logs, const QString& marker);

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_services;
    const CFromDeviceInfo* m_entry = nullptr;
    QMap<QString, QString> m_areaNames;
    QIcon m_icons[4];
    QIcon m_resolved;
    bool m_hex = false;
    QList<tagLOGITEMS> m_otherLogs;
    QString m_statusPicture;
};
