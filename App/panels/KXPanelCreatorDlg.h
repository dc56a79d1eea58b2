#pragma once
// The system view creator: the user names a new custom control panel of the
// current area, picks a view type (a folder of per-model templates under the
// application folder's "UI/AmpSimple"), sets rows and columns and drags the
// area's devices and amplifiers into the grid's cells. "Create" checks that
// the window-system objects of the process suffice, inserts the panel record
// and sends the panel window request whose path is the system-view
// description; the editor server builds the panel's form from the templates
// and opens it. Each template present is built once, at setup, for its
// picture and its cost in window-system objects. Its layout is the form
// KXPanelCreatorDlg.ui. GUI thread.

#include "FormDialog.h"
#include "KXInterfaces.h"
#include "PanelDev.h"
#include "ui_KXPanelCreatorDlg.h"

#include <QHash>
#include <QImage>
#include <QMap>
#include <QStringList>

class KXDevListViewItem;
class QTreeWidgetItem;
class QUiLoader;

class KXPanelCreatorDlg : public FormDialog<Ui_KXPanelCreatorDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(KXPanelCreatorDlg)
public:
    explicit KXPanelCreatorDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                               Qt::WindowFlags flags = {});
    ~KXPanelCreatorDlg() override;

    // Binds the dialog to the document and fills it; false (and the dialog is
    // not to be shown) without the host's interfaces, the ID preference, the
    // current area or its panel list.
    bool setup(IUnknown* host);
    // The main window's preparation: setup; the argument is not used.
    bool setDocument(IUnknown* document, const QString& argument);

    // The path of the panel window request: area, panel, flags, view type,
    // columns, rows and a device and amplifier identifier per cell, row by
    // row, upper case.
    [[nodiscard]] QString systemViewDescription() const;
    // Whether the process has room for the placed cells' templates.
    [[nodiscard]] bool resourcesSuffice() const;
    [[nodiscard]] const GUID& panelId() const { return m_panelId; }
    // The record of a list row; null for a row without one.
    [[nodiscard]] const PANEL_DEV* recordOf(const QTreeWidgetItem* item) const;
    [[nodiscard]] bool hasPicture(const QString& viewType, const QString& model) const;

public slots:
    void changePanelName(const QString& text);
    void updateDevList();
    void checkOKButton();
    void getImage(const QString& model, QImage& picture);
    void getDev(const QTreeWidgetItem* item, PANEL_DEV& record);
    void changeType(int index);
    void clickOKButton();

protected:
    // The template's top widget, or null when it cannot be built; tests
    // count the window-system objects it takes.
    virtual QWidget* buildTemplate(const QString& file);
    // A warning with up to two buttons; the index of the one chosen.
    virtual int showWarning(const QString& text, const QString& button0 = QString(),
                            const QString& button1 = QString());

private:
    void fillDevices();
    void loadViewTypes();
    [[nodiscard]] QString templateKey(const QString& model) const;
    [[nodiscard]] bool insertPanel();
    void sendPanelRequest();

    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    GUID m_area{};
    GUID m_panelId{};
    bool m_hexIds = false;
    QStringList m_panelNames;
    QHash<const KXDevListViewItem*, PANEL_DEV> m_records;
    QMap<QString, QImage> m_pictures;
    QMap<QString, LONG> m_gdiCosts;
    QMap<QString, LONG> m_userCosts;
    DWORD m_gdiQuota = 10000;
    DWORD m_userQuota = 10000;
    QUiLoader* m_loader = nullptr;
};
