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
// The cell editors are made here, hidden; a press on a cell places the one
// its column and the row's function call for over the cell, and its slot
// writes the choice into the port's record and redraws the row. The rows are
// drawn through the same slots, with m_loading set while a table is built
// from stored records: a stored range or value then stays, where a
// parameter chosen by hand starts at its full range. GUI thread.

#include "FormDialog.h"
#include "GpiPorts.h"
#include "KXInfo.h"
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
class PopupSlider;
class QComboBox;
class QFrame;
class QTableWidget;
class QTreeWidget;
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
    [[nodiscard]] static QString inFunctionText(DWORD code);
    [[nodiscard]] static QString outFunctionText(DWORD code);
    // Parameter Value Edit or Direct Parameter Value.
    [[nodiscard]] static bool isParameterFunction(bool input, DWORD function);
    // Scene Recall, Mute, Standby/On or a parameter function.
    [[nodiscard]] static bool isAmplifierFunction(bool input, DWORD function);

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
    // The parameter lists, each in a popup of its own.
    QFrame* popupInPrm = nullptr;
    QTreeWidget* listViewInPrm = nullptr;
    QFrame* popupOutPrm = nullptr;
    QTreeWidget* listViewOutPrm = nullptr;
    // The value slider of the Min, Max and Threshold cells, shared by both
    // tables.
    PopupSlider* popupSlider = nullptr;

    // Empties the row's cells 1 to columns - 1.
    void clearRowCells(QTableWidget* table, int row, int columns);
    // Apply a function combo index to the current row; false when the port
    // table or, for outputs, the record is missing or the index is none.
    bool setGpiInFunction(int index);
    bool setGpiOutFunction(int index);

    // The parameter list of the amplifier for the table's current row.
    void fillParameterTree(QTableWidget* table, QTreeWidget* list, const GUID& amp);
    bool elementLabel(const QString& path, QString& text) const;
    [[nodiscard]] static bool isShownName(const QString& name);
    [[nodiscard]] QTreeWidgetItem* findPrmItem(const KXPRM_ID& address) const;
    [[nodiscard]] QTreeWidgetItem* firstPrmItem() const { return m_firstPrmItem; }
    // Prepare the slider for a row; false when its parameter is not in the
    // current list or the slider cannot show its values.
    bool setupInSlider(const tagKXGPI_IN& record);
    bool setupThresholdSlider(const tagKXGPI_OUT& record);
    // upper - lower is one step of the parameter.
    [[nodiscard]] static bool isOneStepRange(const tagKXPRM& parameter, const KXPRM_VAL& upper, const KXPRM_VAL& lower);
    // The value in the format of its type code; a null string for a type
    // without one.
    [[nodiscard]] static QString localValueText(const KXPRM_VAL& value);
    // The document's answers about a value of the current device's row:
    // its display text (empty when it has none), its lower and upper value
    // (empty values when it cannot tell).
    [[nodiscard]] QString displayText(const GUID& amp, const KXPRM_ID& address, const KXPRM_VAL& value) const;
    [[nodiscard]] KXPRM_VAL lowerValue(const GUID& amp, const KXPRM_ID& address, const KXPRM_VAL& value) const;
    [[nodiscard]] KXPRM_VAL upperValue(const GUID& amp, const KXPRM_ID& address, const KXPRM_VAL& value) const;
    void setTextInMinMax(int row, int column, const KXPRM_VAL& value, const KXPRM_ID& address);

    // The pictures of the terminal codes, "image/..." below the application
    // folder.
    static const char* triggerImage(int code);
    static const char* outputTypeImage(int code);
    static const char* polarityImage(int code);

public slots:
    void tableGpiIn_pressed(int row, int col);
    void tableGpiOut_pressed(int row, int col);
    void slotCmbInFuncSelChange(int index);
    void slotCmbOutFuncSelChange(int index);
    void slotCmbInDevSelChange(int index);
    void slotCmbOutDevSelChange(int index);
    void slotCmbInPrmSelChange(int index);
    void slotCmbOutPrmSelChange(int index);
    void slotCmbInTerminalSelChange(int index);
    void slotCmbOutTerminalSelChange(int index);
    void slotCmbOutPolaritySelChange(int index);
    void slotClosePopupInPrm(QTreeWidgetItem* item);
    void slotClosePopupOutPrm(QTreeWidgetItem* item);
    void slotChangeMinMaxIn(int thumb, KXPRM_VAL value);
    void slotChangeMinMaxOut(int thumb, KXPRM_VAL value);
    void setTextOutMinMax(int row, KXPRM_VAL value, KXPRM_ID address, bool local);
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
    void amplifierChosen(QTableWidget* table, QComboBox* combo, int index, bool input);
    void sceneChosen(QTableWidget* table, QComboBox* combo, int index, bool input);
    void passDeviceToSlider();
    // A change of a row of the shown device, unless the table is being built.
    void noteEdit();
    QFrame* makeParameterPopup(const char* popupName, const char* listName, QTreeWidget*& list);
    // Where a cell's editor goes: its corner in dialog coordinates.
    QPoint cellCorner(const QTableWidget* table, int row, int column) const;
    // The Parameter cell of a Scene Recall row.
    void openSceneEditor(QTableWidget* table, QComboBox* combo, int row, const GUID& amp, DWORD sceneNumber,
                         const QPoint& corner);
    void openParameterPopup(QTableWidget* table, QTreeWidget* list, QFrame* popup, const GUID& amp);
    // The slider at the cell with its value going to the table's slot.
    void showSlider(bool input, const QPoint& corner);
    // The function's amplifier and the first scene or parameter after a new
    // function was chosen.
    void takeFirstAmplifier(QTableWidget* table, QComboBox* combo, bool input);
    // The parameter of the list entry; null for an entry that is none.
    [[nodiscard]] const tagKXPRM* listedParameter(QTreeWidgetItem* item) const;
    [[nodiscard]] const tagKXPRM* listedParameter(const KXPRM_ID& address) const;
    void prepareSlider(const tagKXPRM& parameter, const KXPRM_ID& address);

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
    // The entries of the last filled parameter list and their parameters.
    std::map<QTreeWidgetItem*, std::unique_ptr<KXPrmInfo>> m_prmItems;
    QTreeWidgetItem* m_firstPrmItem = nullptr;
};
