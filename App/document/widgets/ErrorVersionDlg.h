#pragma once
// The list of devices whose firmware this release does not support, shown
// before an operation that would talk to them: each device with its state
// icon, name, ID, model, IP address and firmware version, and the maker's web
// page for firmware downloads, which a click on the underlined address opens
// in the system's browser.
//
// Made with the parent, filled once by initialize (which asks the Translator
// for each device's address and version) and run in a GuardedRun, since the
// parent may close while it is open. GUI thread.

#include "FormDialog.h"
#include "KXInterfaces.h"
#include "ui_ErrorVersionDlg.h"

#include <QMap>
#include <QPixmap>

class QTreeWidgetItem;

class ErrorVersionDlg : public FormDialog<Ui_ErrorVersionDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(ErrorVersionDlg)

public:
    // The maker's firmware pages: settings the program may change; the
    // defaults are the maker's Japanese and international pages.
    static QString japanesePage;
    static QString internationalPage;

    ErrorVersionDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags flags = {});
    ~ErrorVersionDlg() override;

    // Lists count records of devices (still the caller's) with what the
    // document and the Translator say of them. False, and the dialog must not
    // be shown, when an interface or the ID preference cannot be had or any
    // device's state, address or version cannot be read.
    virtual bool initialize(IUnknown* host, ULONG count, const tagKXDEV* devices);
    // The page for this user: the Japanese one for a Japanese default locale.
    [[nodiscard]] virtual QString webAddress() const;

    [[nodiscard]] QTreeWidget* deviceList() const { return listViewDevice; }
    // How many icons were loaded rather than taken from the cache.
    [[nodiscard]] int iconLoads() const { return m_iconLoads; }

protected slots:
    void languageChange() override;
    virtual void pushButtonClese_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual void init();
    virtual void destroy() {}
    virtual bool fillList(ULONG count, const tagKXDEV* devices);
    virtual QTreeWidgetItem* addDeviceItem(const tagKXDEV& device, const QString& ip, const QString& version,
                                           DWORD state);
    virtual QPixmap deviceIcon(const QString& model, DWORD state);

private:
    void setPointing(bool on);

    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;
    KXComPtr<IKXTrans> translator;
    QMap<QString, QPixmap> iconCache;
    bool hexIds = false;
    int m_iconLoads = 0;
    bool m_pointing = false;
};
