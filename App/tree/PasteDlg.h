#pragma once
// The "Paste" dialog: pastes the copy buffer into devices or amplifiers the
// user selected in the device tree. prepare checks every target against what
// was copied (same series, for an "RLQ" copy the same first four characters
// of the model, no current scene overwritten) and builds the preview, one row
// per target; the tree then shows it (pasteFromDialog on OK) or pastes at
// once (pasteDirect). Its layout is the form PasteDlg.ui; the writing and the
// results are in PasteDlgSend.cpp. GUI thread.
//
// Offline targets are written through the copy manager and are done at once;
// online ones (state 2 or 3) are synchronised through the Translator in one
// request, whose per-device results the tree hands to onSyncResult. A target
// that reports an error or stays silent until the time-out is listed in one
// report. While results are awaited (isPasting) the dialog must stay alive,
// also after pasteDirect returns; it emits pasteEnded once the paste is over.
//
// Model keys and series read from the buffer or the document become paths
// only as plain file names.

#include "ComBase.h"
#include "FormDialog.h"
#include "KXInterfaces.h"
#include "KXRecords.h"
#include "PasteTarget.h"
#include "ui_PasteDlg.h"

#include <QDialog>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <memory>

class CCopyCtrManager;
#include "MyProgressDialog.h"
class QTimer;

class PasteDlg : public FormDialog<Ui::PasteDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(PasteDlg)
public:
    explicit PasteDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags flags = Qt::WindowFlags());
    ~PasteDlg() override;

    // host is the document; table maps a series to its model names.
    virtual bool setup(IUnknown* host, const QMap<QString, QStringList>& table);
    virtual bool prepare(const QStringList& targetPaths);
    virtual bool pasteDirect();
    virtual bool pasteFromDialog();
    virtual bool sendPaste(const QString& model, const QStringList& memories, const QStringList& components,
                           bool sceneCopy);
    // A device result of the synchronisation command; path is the device's.
    virtual void onSyncResult(const QString& path, const KXRESULT& result);

    virtual bool validate();
    virtual bool checkCompatibility(const QString& model, const QString& copiedSeries);
    // sceneNumber receives the first conflicting current scene (0 when a
    // target's state cannot be read).
    virtual bool checkCurrentScene(bool all, uint first, uint last, const tagKXSCNS& scenes, DWORD& sceneNumber);
    virtual bool targetsWithOtherModel(const QString& model, QStringList& found);
    virtual bool targetsWithStoredScenes(bool all, uint first, uint last, const tagKXSCNS& scenes, QStringList& found);
    virtual bool confirmPaste(const QString& model);
    virtual bool confirmOtherModel();
    virtual bool confirmOverwriteScenes();
    virtual void reportIncompatible(const QString& model, const QString& copiedSeries);
    virtual void reportCurrentScene(DWORD sceneNumber);
    virtual void reportFailedTargets(const QStringList& paths);
    virtual void reportInternalError(int step);
    virtual void refreshPreview();
    virtual bool buildPreview();
    virtual bool addTargetRow(int row, const QString& path);
    virtual bool fillCopyColumns(int row, const QString& model, const QStringList& memories,
                                 const QStringList& components);
    virtual bool fillSceneColumn(int row, bool sceneCopy, bool all, uint first, uint last, DWORD state);
    virtual void setMarkCell(int row, int column, bool marked);
    virtual void appendTextCell(int row, int column, bool marked, const QString& text);
    virtual void setSceneCell(int row, int column, bool sceneCopy, bool all, uint first, uint last, DWORD state);
    virtual bool seriesOfModel(const QString& model, QString& seriesText);
    virtual QPixmap stateImage(const QString& model, DWORD state);
    virtual bool deviceAddressText(const QString& path, QString& text);
    virtual void showProgress(int total, const QString& text);
    virtual void updateProgress(int done, const QString& text);
    virtual void closeProgress();

    // The wait for the synchronisation results, 30000 ms unless set.
    void setSyncTimeOut(int milliseconds) { syncTimeOut = milliseconds; }
    // Whether a paste is running (results awaited or writing).
    [[nodiscard]] bool isPasting() const { return mode != 0; }
    [[nodiscard]] MyProgressDialog* progressDialog() const { return progress; }
    [[nodiscard]] const QStringList& pasteTargets() const { return targets; }

signals:
    // The paste ended: every result in, the time-out, an error or no online
    // target.
    void pasteEnded();

public slots:
    void pushButtonOK_clicked();
    void pushButtonCancel_clicked();
    void sendTimeOut();

private:
    void init();
    void cleanup();
    void loadCheckImage();
    void clearPreview();
    // The end of a paste in either mode: mode 2 accepts the dialog.
    void endPaste();
    bool readBuffer(QString& model, QString& copiedSeries, bool& sceneCopy, QStringList& memories,
                    QStringList& components, int& work);
    // The target's model key; false when its records cannot be read.
    bool targetModel(const QString& path, QString& model);
    bool readState(const QString& path, DWORD& state);
    [[nodiscard]] int columnTitled(const QString& title) const;
    void insertColumn(int position, const QString& title);

    int mode = 0;
    PasteTarget tracker;
    QTimer* timer = nullptr;
    QPointer<MyProgressDialog> progress;
    QPixmap checkImage;
    QMap<QString, QStringList> compatibility;
    QMap<QString, QString> seriesCache;
    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;
    QMap<QString, QPixmap> imageCache;
    KXComPtr<IKXTrans> translator;
    QStringList targets;
    std::unique_ptr<CCopyCtrManager> copyManager;
    int syncTimeOut = 30000;
    int progressTotal = 0;
};
