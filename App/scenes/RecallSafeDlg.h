#pragma once
// The recall safe dialog: for every component of the device's recall-safe
// memories (storage "scn", safe "1"), whether a scene recall leaves it alone
// (safe) or recalls it. Two presentations of the same stored flag: in Recall
// Safe mode a checked component is safe, in Selective Recall mode a checked
// component is recalled. OK writes one safe record per listed component into
// the document; nothing is sent to the devices from here. The layout is the
// form RecallSafeDlg.ui.
//
// The scene manager opens it modally: setRecallSafeMode, initialize, exec
// when that succeeded, recallSafeMode read back. GUI thread; it takes no
// notifications while open.

#include "KXInterfaces.h"
#include "FormDialog.h"
#include "ui_RecallSafeDlg.h"

#include <QDialog>
#include <QMap>
#include <QStringList>

class MyElmToStore;
struct tagKXSAFE;

class RecallSafeDlg : public FormDialog<Ui::RecallSafeDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(RecallSafeDlg)
public:
    // Column 1 of an item, never shown: a component item's document path
    // (device path, memory and component number); empty for a memory item.
    static constexpr int PathColumn = 1;

    explicit RecallSafeDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags flags = Qt::WindowFlags());
    ~RecallSafeDlg() override;

    // Before initialize: true Recall Safe, false Selective Recall.
    void setRecallSafeMode(bool safe);
    [[nodiscard]] bool recallSafeMode() const { return m_safeMode; }
    // False, and the dialog is not to be shown, without a document, a device
    // path or a description name, or when the description cannot be read.
    virtual bool initialize(IUnknown* document, const QString& devicePath, const QString& description);

    [[nodiscard]] bool isEditable() const { return m_editable; }
    [[nodiscard]] QString devicePath() const { return m_devicePath; }

    // Memory and component identifiers of a selective-store entry, by
    // component: the "elm" keys "<component>/<element>" of one memory.
    static void rebuildSelectiveStoreMap(const MyElmToStore* entries, QMap<QString, QStringList>& map);

public slots:
    void radioButtonSafe_stateChanged(int state);
    void pushBtnSelectAll_clicked();
    void pushBtnClearAll_clicked();
    // Writes every component's safe record; closes only when all were
    // written and the user may still change them.
    void accept() override;

protected:
    virtual void init();
    virtual void destroy();
    virtual void checkEditRights();
    virtual bool loadMemories(const QString& description);
    virtual bool addMemoryComponents(const QString& memory, const QString& attributes,
                                     const QMap<QString, QStringList>& selective);
    [[nodiscard]] virtual bool isSelectivelyStored(const QString& memoryPath, const tagKXSAFE& safe,
                                                   const QMap<QString, QStringList>& selective);
    [[nodiscard]] virtual bool hasVisibleParameters(const QString& componentPath);
    void setAllChecked(QTreeWidgetItem* item, bool on);
    void invertAllChecked(QTreeWidgetItem* item);
    bool storeSafeSettings(QTreeWidgetItem* item);

private:
    // Whether the user may change the device's recall-safe settings now: an
    // area is current, the device is neither monitored nor online, and the
    // user holds rights bits 0 and 1.
    [[nodiscard]] bool mayEdit() const;
    [[nodiscard]] bool checkRule(DWORD safe) const;
    // The items from item along its siblings, each followed by its children.
    [[nodiscard]] static QList<QTreeWidgetItem*> itemsFrom(QTreeWidgetItem* item);

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    QString m_devicePath;
    bool m_safeMode = true;
    bool m_editable = false;
};
