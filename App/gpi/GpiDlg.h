#pragma once
// The GPI setup dialog: which function each GPI input and output terminal of
// the current area's devices performs. One device is shown at a time in two
// tables; the assignments of every device of the area live in the dialog's
// port tables while it is open, are read from the device's "GPI-IN.PLT" and
// "GPI-OUT.PLT" in the setup folder ("Devs/<device number>") and written back
// by OK. Nothing goes into the document or to the devices. Its layout is the
// form GpiDlg.ui.
//
// OK writes only the devices whose rows the user changed, and only those the
// user may edit (the GPI right and a lost or offline device), so that a file
// the dialog could not read is never replaced by defaults behind the user's
// back; a write that fails is reported and the dialog stays open.
//
// The cell editors are made here, hidden; the rows are drawn through the
// same slots that editing uses, with m_loading set while a table is built
// from stored records. GUI thread.

#include "FormDialog.h"
#include "GpiPorts.h"
#include "KXInterfaces.h"
#include "ui_GpiDlg.h"

#include <QDialog>
#include <QMap>
#include <QPixmap>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>

class KXScnInfo;
class QComboBox;
class QTableWidget;
class QTreeWidgetItem;

class GpiDlg : public FormDialog<Ui::GpiDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(GpiDlg)
public:
    // The columns of both tables.
    enum Column { ColFunction = 0, ColDevice = 1, ColParameter = 2, ColMin = 3, ColMax = 4, ColTerminal = 5 };
    // The output table's columns that differ.
    enum OutColumn { ColThreshold = 3, ColPolarity = 4 };

    explicit GpiDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags flags = Qt::WindowFlags());
    ~GpiDlg() override;

    // The main window's preparation; the argument is not used.
    bool setDocument(IUnknown* document, const QString& argument);
    // False, and the dialog is not to be shown, when the document's event
    // list, client services or preferences cannot be had. A load that fails
    // (no device with GPI in the current area, a record or the setup folder
    // unreadable) leaves only Cancel usable.
    virtual bool initialize(IUnknown* document);
    // Writes the edited devices' files without closing; false when one could
    // not be written (it has been reported).
    virtual bool apply();

    // Combo positions of the function codes.
    [[nodiscard]] static int inFuncToIndex(DWORD code);
    [[nodiscard]] static int outFuncToIndex(DWORD code);

    // The document about the shown device.
    [[nodiscard]] bool deviceHasGpi() const;
    [[nodiscard]] bool hasSeveralAmps() const;
    [[nodiscard]] bool ampHasScenes(const GUID& amp) const;
    [[nodiscard]] bool ampHasGpiParameters(const GUID& amp) const;
    [[nodiscard]] int sceneIndex(const GUID& amp, DWORD sceneNumber) const;
    [[nodiscard]] int maxSceneCount() const;

    // The amplifier and scene combos with m_ampIds and m_scenes.
    void fillAmpCombo(QComboBox* combo, bool withAll);
    void fillSceneCombo(QComboBox* combo, const GUID& amp);
    void fillSceneNumberCombo(QComboBox* combo, int count);
    // Puts the combo over a cell (dialog coordinates) and opens its list.
    void placeEditor(QComboBox* combo, const QPoint& point, int column, int row);
    void hideEditors();

    // Whether the user may edit the shown device.
    [[nodiscard]] bool canEdit() const;
    [[nodiscard]] bool canEditDevice(const QString& deviceKey) const;

    [[nodiscard]] const QString& currentDevice() const { return m_curDevice; }
    [[nodiscard]] const QMap<int, QString>& ampIds() const { return m_ampIds; }
    [[nodiscard]] GpiInPorts* inPorts(const QString& deviceKey) const;
    [[nodiscard]] GpiOutPorts* outPorts(const QString& deviceKey) const;
    // The devices whose rows the user changed since the dialog opened.
    [[nodiscard]] const QSet<QString>& editedDevices() const { return m_edited; }

    // The cell editors, for the editing slots.
    QComboBox* cmbInFunc = nullptr;
    QComboBox* cmbInDev = nullptr;
    QComboBox* cmbInPrm = nullptr;
    QComboBox* cmbInTerminal = nullptr;
    QComboBox* cmbOutFunc = nullptr;
    QComboBox* cmbOutDev = nullptr;
    QComboBox* cmbOutPrm = nullptr;
    QComboBox* cmbOutTerminal = nullptr;
    QComboBox* cmbOutPolarity = nullptr;

    // The pictures of the terminal codes, "image/..." below the application
    // folder.
    static const char* triggerImage(int code);
    static const char* outputTypeImage(int code);
    static const char* polarityImage(int code);

public slots:
    void slotCmbInDevSelChange(int index);
    void slotCmbOutDevSelChange(int index);
    void slotCmbInPrmSelChange(int index);
    void slotCmbOutPrmSelChange(int index);
    void slotCmbInTerminalSelChange(int index);
    void slotCmbOutTerminalSelChange(int index);
    void slotCmbOutPolaritySelChange(int index);
    void dspGrpComboDevice_activated(int index);
    void pushButtonOK_clicked();
    void pushButtonCancel_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tells the user which devices' files could not be written.
    virtual void reportWriteFailure(const QStringList& devices);

private:
    void init();
    void buildEditors();
    void adjustColumns();
    bool loadData();
    bool loadDevices();
    bool getGpiPortCounts(const QString& model, unsigned& inputs, unsigned& outputs) const;
    bool setupFolder(QString& folder) const;
    QString deviceFolder(const QString& setup, const QString& deviceKey) const;
    bool loadGpiFiles();
    bool saveGpiFiles();
    bool showDevice();
    void fillFunctionCombos();
    void fillInTable(const GpiInPorts& ports);
    void fillOutTable(const GpiOutPorts& ports);
    void setTablesEnabled(bool enabled);
    int ampIndexOf(const GUID& amp) const;
    QString ampText(const tagKXAMP& amp) const;
    QString deviceLabel(const QString& deviceKey) const;
    QPixmap picture(const char* relativePath);
    void setCellText(QTableWidget* table, int row, int column, const QString& text);
    void setCellPicture(QTableWidget* table, int row, int column, const char* relativePath);
    // The row's record, made when the port had none; marks the device edited
    // unless the table is being built.
    tagKXGPI_IN* inRecord(int row);
    tagKXGPI_OUT* outRecord(int row);
    void amplifierChosen(QTableWidget* table, QComboBox* combo, int index, bool input);
    void sceneChosen(QTableWidget* table, QComboBox* combo, int index, bool input);

    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IUnknown> m_doc;
    bool m_idHex = false;
    bool m_loading = true;
    GUID m_areaId{};
    QString m_curDevice;
    QList<QTreeWidgetItem*> m_devItems;
    std::map<QString, std::unique_ptr<GpiInPorts>> m_gpiIn;
    std::map<QString, std::unique_ptr<GpiOutPorts>> m_gpiOut;
    QMap<int, QString> m_ampIds;
    std::map<int, std::unique_ptr<KXScnInfo>> m_scenes;
    QSet<QString> m_edited;
    // Devices one of whose files exists but could not be read.
    QSet<QString> m_unreadable;
    QMap<QString, QPixmap> m_pictures;
};
