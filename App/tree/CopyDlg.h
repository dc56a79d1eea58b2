#pragma once
// The "Select Copy Item" dialog: fills the copy buffer from one device or
// amplifier with the parameter groups the user ticks (the copy components of
// the model's description) and, offline, all scenes or a range of them. The
// tree can also have it copy everything without showing it (copyAll). Its
// layout is the form CopyDlg.ui. GUI thread.
//
// A copy that fails part way leaves no buffer behind: the failure is shown,
// the buffer folder removed and the dialog stays open, so that a later paste
// never uses half a copy.

#include "ComBase.h"
#include "FormDialog.h"
#include "KXInterfaces.h"
#include "ui_CopyDlg.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class CCustomCheckListItem;
class QButtonGroup;

class CopyDlg : public FormDialog<Ui::CopyDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(CopyDlg)
public:
    explicit CopyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                     Qt::WindowFlags flags = Qt::WindowFlags());
    ~CopyDlg() override;

    // host is the document; path "<device GUID>" or "<device GUID>/<amp GUID>".
    virtual bool setup(IUnknown* host, const QString& path);
    virtual bool copyAll();
    // The work of OK; false at the first failed step.
    virtual bool copySelected();
    virtual void resetControls();
    virtual bool loadSource(const QString& path);
    virtual bool buildCopyTree(const QString& model);
    virtual CCustomCheckListItem* addCopyItem(QTreeWidgetItem* parent, const QString& text, const QString& id);
    virtual bool setupSceneRange(DWORD state, const QString& deviceModel);
    virtual bool readSeries(const QString& model, QString& seriesText);
    virtual void enableSceneRange(bool enable);
    virtual void tickedComponentIds(QStringList& ids);
    virtual void tickedMemoryIds(QStringList& ids);
    // Every row below item (the whole list for null), each row's own
    // descendants before it.
    virtual QList<QTreeWidgetItem*> allItems(QTreeWidgetItem* item);

    [[nodiscard]] QString copyModel() const { return modelKey; }
    [[nodiscard]] QString copySeries() const { return series; }
    [[nodiscard]] QString copySourcePath() const { return sourcePath; }

public slots:
    void radioButtonAllScene_toggled(bool on);
    void radioButtonSelectedScene_toggled(bool on);
    void spinBoxFromScene_valueChanged(int value);
    void spinBoxToScene_valueChanged(int value);
    void pushButtonOK_clicked();
    void pushButtonCancel_clicked();

private:
    void init();
    // The buffer folder emptied; null when the document reports none.
    QString clearBuffer();
    void tickedIds(QStringList& ids, bool components);
    [[nodiscard]] QTreeWidgetItem* findRow(const QString& text);

    QString modelKey;
    QString series;
    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;
    QString sourcePath;
    QButtonGroup* sceneButtons = nullptr;
};
