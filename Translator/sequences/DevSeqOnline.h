#pragma once
// Taking the units of one device online or offline, and bringing the project
// and the devices into step before they go online.
//
// The request text is "direction/sub-mode": "1/x" takes every Online and
// Monitor unit offline, "3/4" takes every Offline unit online, "2/x" runs the
// check and the transfer from the devices whatever x says and leaves the
// units monitored (state 2 sends nothing of the project to them), "3/0" to
// "3/3" run the check (state 1: eleven steps that read what each Offline unit
// holds and decide the direction), then the transfer to the devices (state 2)
// or from them (state 3). Whatever fails goes through the closing state 5,
// which puts every unit back into normal sync mode before the one final
// result is posted. Any other direction fails at once, having sent nothing. Each step posts its progress first (result 1,
// "Synchronizing", the percentage, under the online command's GUID).
//
// The transfers of states 2 (27 steps) and 3 (22 steps) run their step
// tables the same way; a step whose work finishes without a reply calls
// nextStep itself.
//
// The RLQ series' synchronisation and the current-state synchronisation are
// shorter forms of the same machine: they derive from this class, bring their
// own step tables and percentages, and take the shared steps from here.

#include "DevSeqSteps.h"
#include "SyncJournal.h"

#include <GuidPath.h>
#include <KXRecords.h>
#include <MyAttrs.h>

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class CCreateSceneTable;
class DevSeqOnlineTurns;
class DevExistInfo;
class KXAmpInfo;
class KXDevInfo;

class DevSeqOnline : public DevSeqSteps<DevSeqOnline> {
public:
    static constexpr int kCheckState = 1;
    static constexpr int kToDeviceState = 2;
    static constexpr int kFromDeviceState = 3;
    static constexpr int kOfflineState = 4;
    static constexpr int kClosingState = 5;

    // Sync modes of the (0x00, 0x04) command.
    static constexpr quint8 kNormalMode = 0;
    static constexpr quint8 kSyncMode = 1;
    static constexpr quint8 kResyncMode = 2;

    // The operations of a device file request (requestDeviceFile).
    enum FileOperation { kReadFile = 0, kWriteFile = 1, kDeleteFile = 2, kDigestFile = 3 };

    // Site codes of the internal-error text.
    static constexpr int kBadStep = 0;
    static constexpr int kStartFailed = 1;
    static constexpr int kReplyRejected = 2;
    static constexpr int kDirectionFailed = 3;

    // The replies the steps wait for, in the order of eventOf's codes:
    // (0x00,0x04), (0x00,0x05), (0x02,0x00), (0x02,0x01), (0x02,0x02),
    // (0x02,0x04), (0x01,0x00) and (0xF1, any); anything else is kNoEvent.
    static constexpr int kSyncModeEvent = 2;
    static constexpr int kFileSyncedEvent = 3;
    static constexpr int kFileReadEvent = 4;
    static constexpr int kFileWriteEvent = 5;
    static constexpr int kFileDeleteEvent = 6;
    static constexpr int kFileDigestEvent = 7;
    static constexpr int kParameterEvent = 8;
    static constexpr int kFlagEvent = 9;
    static constexpr int kNoEvent = 10;

    // The last step of each transfer state; the step after it finishes online.
    static constexpr int kLastToDeviceStep = 27;
    static constexpr int kLastFromDeviceStep = 22;

    // Bits of a unit's recall mask: what the transfer took from the device.
    static constexpr quint32 kRecallCurrent = 1;
    static constexpr quint32 kRecallSafe = 2;
    static constexpr quint32 kRecallAmpStatus = 4;
    static constexpr quint32 kRecallRole = 8;

    // The device statuses of a unit.
    static constexpr quint32 kOffline = 1;
    static constexpr quint32 kMonitor = 2;
    static constexpr quint32 kOnline = 3;

    // Answers of decideDirection: the sub-modes that name a direction, and
    // the sequence having closed.
    static constexpr int kToDevices = 0;
    static constexpr int kFromDevices = 1;
    static constexpr int kToDevicesForced = 2;
    static constexpr int kFromDevicesForced = 3;
    static constexpr int kClosed = 4;

    DevSeqOnline(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqOnline() override;
    // Puts the project back as the synchronisation found it.
    void deviceLost() override;
    // Puts the units back into normal sync mode, as the closing state would,
    // once the sequence may have left them in another.
    void releaseDevice() override;

    // The start comes with the family's own request code.
    [[nodiscard]] int eventOf(int kind, int code) const;
    static const Table& table();

    // "Internal error. (translator 0x80SSTTCC)": state, step and site code.
    [[nodiscard]] static QString internalErrorText(int state, int step, int code);
    // The truncated progress of a step of states 1 to 3.
    [[nodiscard]] static quint32 progressPercent(int state, int step);

protected:
    friend class DevSeqSteps<DevSeqOnline>;
    using Work = void (DevSeqOnline::*)();
    using Reply = void (DevSeqOnline::*)(DevSeqData* data);
    struct StepRow {
        Work work;
        int replyEvent; // 0 when the step finishes without a reply
        Reply reply;
    };
    // The row of a step numbered from 1; null outside the table.
    template <size_t Count>
    static const StepRow* rowAt(const StepRow (&rows)[Count], int step)
    {
        return step >= 1 && size_t(step) <= Count ? &rows[step - 1] : nullptr;
    }
    // The text of a request that holds its text as a path record; false for
    // another request.
    template <class Request>
    static bool pathText(const DevSeqData* data, QString& text)
    {
        const auto* request = dynamic_cast<const Request*>(data);
        if (!request || !request->path)
            return false;
        text = wideToString(request->path.get()->record()->str);
        return true;
    }
    // A derived family's own steps in a row of the shared type.
    template <class Derived>
    static constexpr Work work(void (Derived::*step)())
    {
        return static_cast<Work>(step);
    }
    template <class Derived>
    static constexpr Reply reply(void (Derived::*step)(DevSeqData*))
    {
        return static_cast<Reply>(step);
    }

    // ---- what a family of the synchronisation does its own way ----
    [[nodiscard]] virtual int requestCode() const;
    // The request text "direction/sub-mode"; false when the data is not the
    // family's request.
    virtual bool requestText(const DevSeqData* data, QString& text) const;
    [[nodiscard]] virtual const StepRow* stepRow(int state, int step) const;
    [[nodiscard]] virtual int lastTransferStep(int state) const;
    [[nodiscard]] virtual quint32 stepPercent(int state, int step) const;
    // What follows the last step of a transfer.
    virtual void finishTransfer();
    // The units the direction decision marks as being synchronised.
    virtual void checkedUnits(QStringList& keys) const;
    // Whether the settings the check read equal the project's; a difference
    // found is left in the values still to be written.
    virtual bool compareDeviceValues(const QStringList& keys, bool& noDifference);
    // False when a digest refusal of that kind fails the step.
    [[nodiscard]] virtual bool toleratesRefusedDigest(int kind) const;
    // Whether the elements of a memory with these attributes are stored
    // selectively.
    [[nodiscard]] virtual bool storesElementsOf(const QString& memoryAttributes) const;
    // A refusal of an element preset that is taken as an answer.
    [[nodiscard]] virtual bool toleratesElementRefusal(const QString& ampNumber, const KXPRM_ID& id) const;
    // Fills the work list with the device names of every Offline unit's
    // setup files and presetPaths with "unit key/memory/local path"; false
    // when a unit's description cannot be read.
    virtual bool buildSetupFileList();
    // The memories of the unit's description; false, with the step's
    // failure naming the description, when it cannot be read.
    bool readUnitMemories(const DevExistInfo& unit, MyMemToAttrs& memories) const;
    template <int Event>
    void onEvent(DevSeqData* data)
    {
        dispatchEvent(Event, data);
    }

    // ---- frame, progress, result and sync mode (DevSeqOnline.cpp) ----
    virtual void start(DevSeqData* data);
    void abortBeforeStart(DevSeqData* data);
    // The device interface, the document and its data folder; false when
    // one is missing.
    bool prepareDocument();
    bool prepare();
    void dispatchEvent(int event, DevSeqData* data);
    void nextStep();
    void nextCheckStep();
    void nextTransferStep(int lastStep);
    void nextClosingStep();
    virtual void postResult(quint32 result, const QString& message, quint32 percent);
    void close(quint32 result, const QString& message);
    [[nodiscard]] QString internalError(int code) const;
    // Closes with the failure a step gave, else with the internal error of code.
    void fail(int code);
    void failStart() { fail(kStartFailed); }
    void failReply() { fail(kReplyRejected); }
    // Keeps the file in the journal before it is changed; false, with the
    // step's failure, when it cannot be kept and so must not be changed.
    bool keepFile(const QString& path) const;
    // The same for a file about to be removed, telling whether it is there
    // (nothing kept when it is not).
    bool keepFileToRemove(const QString& path, bool& exists) const;
    // False, with the step's failure for a file that could not be kept.
    bool cannotKeep(const QString& path) const;
    // The file's folder made (and kept, so that it goes again if the
    // synchronisation does not finish), then keepFile: a project's unit has
    // no memory folder until something is stored there. False, with the
    // step's failure, when either cannot be done.
    bool prepareLocalWrite(const QString& path) const;
    bool makeLocalFolder(const QString& folder) const;
    // prepareLocalWrite, then the bytes put in place of the file (scrambled
    // for a memory's current state). A folder of the project removed
    // meanwhile is made again; false, with the step's failure where one was
    // given, when the file could not be written.
    bool writeLocalFile(const QString& path, const QByteArray& bytes, bool scrambled) const;
    void unitsWithStatus(quint32 status, QStringList& list) const;
    void setUnitStatus(const QString& key, quint32 status);
    void finishOnline();
    void takeOffline();
    void setSyncMode(quint8 mode);
    bool sendSyncMode(quint8 mode);
    bool takeSyncModeReply(DevSeqData* data, quint8 mode);
    void startSyncMode() { setSyncMode(kSyncMode); }
    void onSyncModeReply(DevSeqData* data);
    void onFinalNormalModeReply(DevSeqData* data);
    [[nodiscard]] quint8 indexOf(const QString& key) const;

    // ---- parameter messages, device files and file requests (DevSeqOnlineMessages.cpp) ----
    using ListSend = DeviceCommand;
    using ListBuilder = std::function<bool(const QString& entry, SeqParams& params)>;
    // One parameter list per entry of the work list, all in one command.
    bool sendPendingLists(ListSend op, int index, const ListBuilder& build);
    bool buildParameterAddress(const QString& key, DWORD typeCode, SeqParams& params) const;
    bool buildParameterReadRequest(int deviceIndex, const QString& ampNumber, quint32 number, quint16 subNumber,
                                   SeqParams& params) const;
    bool requestParameter(DWORD typeCode);
    bool requestParameters(DWORD typeCode);
    bool sendPendingValue();
    struct ParameterReply {
        qint32 status = 0;
        int deviceIndex = 0;
        QString ampNumber;
        KXPRM_ID id{};
        QByteArray value;
    };
    bool parseParameterReply(const DevSeqData* data, ParameterReply& reply) const;
    [[nodiscard]] static QString replyAddress(const ParameterReply& reply);
    bool checkParameterWriteReply(const DevSeqData* data) const;
    void clearPendingValues(const QString& key);
    [[nodiscard]] QString deviceFileName(const QString& key, int kind) const;
    [[nodiscard]] QString localFilePath(const QString& key, int kind) const;
    bool requestDeviceFile(int operation, const QString& name, const QByteArray& content);
    bool requestNextPresetFileOp(int operation);

    // ---- the reads of the check (DevSeqOnlineCheck.cpp) ----
    void startGetFileDigests();
    using UnitVisit = std::function<void(const QString& key, int index, const DevExistInfo& unit)>;
    // Every Offline unit the manager knows, in the order of the units.
    void forOfflineUnits(const UnitVisit& visit) const;
    // Moves on when the work list is empty, else sends; a send refused fails
    // the step.
    void startPending(const std::function<bool()>& send);
    // The address key of a description setting: the device index, the memory
    // and the id in its plain six-number form. False when the description has
    // no such setting.
    static bool settingKey(const QString& model, const QString& setting, int deviceIndex, QString& key);
    // After the reply of a one-at-a-time step: the next unit, or the
    // next step when none is left; a rejected reply or a failed send closes.
    void nextUnit(bool accepted, const std::function<bool()>& sendNext);
    void collectMemoryFiles(const QString& model, const QString& key, QStringList& list,
                            bool withSceneTable = true) const;
    void collectSetupFile(const QString& model, const QString& key, QStringList& list) const;
    void collectDeviceFiles(const QString& model, const QString& key, QStringList& list) const;
    void collectComponentFile(const QString& key, QStringList& list) const;
    bool requestFileDigests();
    void onFileDigestReply(DevSeqData* data);
    bool takeFileDigest(DevSeqData* data);
    void startGetDeviceLabel();
    void startGetDeviceId();
    void startSingleRead(const QString& setting);
    void startGetAmpLabels();
    void startGetChannelLabels();
    void startGetWcMaster();
    void startGetWcAutoScan();
    // A read of a setting of the device's description into the values its
    // reply handler keeps; a setting the description lacks is passed over.
    void startOptionalRead(const QString& setting);
    bool takeSingleRead(DevSeqData* data, ParameterReply& reply);
    // The unit whose setting the awaited reply carries; null when rejected.
    DevExistInfo* takeUnitRead(DevSeqData* data, ParameterReply& reply);
    void takeValueRead(DevSeqData* data, QMap<QString, quint32>& values);
    void onGetDeviceLabelReply(DevSeqData* data);
    void onGetDeviceIdReply(DevSeqData* data);
    void onGetAmpLabelReply(DevSeqData* data);
    void onGetChannelLabelReply(DevSeqData* data);
    void onGetWcMasterReply(DevSeqData* data);
    void onGetWcAutoScanReply(DevSeqData* data);
    [[nodiscard]] bool hasSceneMemory(const QString& model) const;
    void startGetCurrentScenes();
    void startGetSyncAbortStatus();
    bool requestFlag(const char* name);
    bool takeFlag(DevSeqData* data, const char* name, quint32& value);
    void onGetCurrentSceneReply(DevSeqData* data);
    void onGetSyncAbortReply(DevSeqData* data);
    void nextFlagRead(const char* name);
    bool postRecallMasks(const QStringList& keys);

    // ---- direction and difference check (DevSeqOnlineDiff.cpp) ----
    // Decides the direction, or waits for a turn of the main thread first
    // (see DevSeqOnlineTurns).
    void checkSyncDirection();
    // The turns the steps share: every sequence the same.
    [[nodiscard]] virtual DevSeqOnlineTurns& checkTurns() const;
    // The code under which a waiting step comes back: the digest reply's
    // (0x02, 0x04), which only the synchronisations take, with data no reply
    // carries (DSDOnlineTurn).
    static constexpr int kTurnCode = 12;
    void waitForTurn(DevSeqOnlineTurns& turns);
    // The direction check, or the replies held (holdReply), once its turn comes.
    void takeTurn(quint64 ticket);
    // Keeps a copy of a reply of the current step, behind any held before
    // it, for a later turn; false when it cannot be copied (it is then taken
    // at once).
    bool holdReply(int event, const DevSeqData* data);
    // The held replies in their order, as long as the turn allows.
    void runHeldReplies();
    // An event as the current state and step take it.
    void takeEvent(int event, DevSeqData* data);
    // 0 or 2 to the devices, 1 or 3 from them, 4 when it has closed.
    int decideDirection();
    bool markUnitsSynchronizing(const QStringList& keys);
    bool compareFileDigests(bool& noDifference);
    // The project's digest of a file of that kind; a project without its own
    // (the GPI output table) is digested as the model's default it would
    // start from, which is held in m_defaultFiles until the direction shows
    // whether the project keeps it (writeDefaultFiles).
    bool ensureLocalFile(const QString& key, int kind, QString& digest);
    // Writes the held defaults the transfer of that direction keeps: all of
    // them towards the devices, which receive them, and from the devices
    // those the device's equal, since the others are replaced by the
    // device's or removed. False, with the step's failure, at the first
    // that cannot be written.
    bool writeDefaultFiles(int direction);
    bool localFileDigest(const QString& key, int kind, QString& digest) const;
    // The number of scenes of the device's description (its main unit's).
    bool readSceneCount(int& count) const;
    bool sceneTableDigest(const QString& key, int sceneCount, QString& digest);
    [[nodiscard]] QString unitFolder(const QString& key) const;
    // The folder below the devices folder whose parts are keys ("<device>"
    // or "<device>/<unit>"), each named by its folder index as the document
    // names its folders, in native separators. Worked out once for each
    // event the sequence takes (m_indexFolders): every file of a step asks
    // for it, and a folder index changes only when its device or unit is
    // inserted or removed, which the sequence never does itself but the
    // project may between two events.
    [[nodiscard]] QString indexFolder(const QString& keys) const;
    // The device's label and id and the amplifiers' labels.
    bool compareIdentity(const QStringList& keys, bool& noDifference);
    bool compareDeviceLabel(bool& equal, QString& deviceText, QString& projectText);
    bool compareDeviceId(bool& equal, QString& deviceText, QString& projectText);
    bool compareAmpLabels(const QStringList& keys, bool& equal);
    bool compareAmpLabel(const QString& key, bool& equal, QString& deviceLabel, QString& projectLabel);
    bool compareCurrentScenes(bool& noneLeft);
    bool compareChannelLabels(bool& noneLeft);
    bool compareParameterValues(QMap<QString, quint32>& values, bool& noneLeft);
    // The project's value of a parameter address; a text in text alone.
    bool readParameterRecord(const QString& address, KXPRM_VAL& value, QString& text);
    using SameValue = std::function<bool(const QString& address, const KXPRM_VAL& value, const QString& text)>;
    // The addresses whose project value same finds equal to the device's.
    bool sameParameters(const QStringList& addresses, const SameValue& same, QStringList& equal);

    [[nodiscard]] static const StepRow* checkStep(int step);

    // ---- the transfer steps of states 2 and 3 (DevSeqOnlineTransfer.cpp) ----
    [[nodiscard]] static const StepRow* toDeviceStep(int step);
    [[nodiscard]] static const StepRow* fromDeviceStep(int step);
    [[nodiscard]] const StepRow* currentStep() const;
    // A run that leaves the units monitored writes nothing into them.
    [[nodiscard]] bool monitoring() const { return m_onlineStatus == kMonitor; }
    void startNormalMode() { setSyncMode(kNormalMode); }
    void startResyncMode() { setSyncMode(kResyncMode); }
    void onNormalModeReplyPcToDev(DevSeqData* data);
    void onResyncModeReply(DevSeqData* data);
    void onNormalModeReplyDevToPc(DevSeqData* data);

    // ---- device flags, labels, word clock, flag resets and recall (DevSeqOnlineFlags.cpp) ----
    void startSetSyncAbort();
    void onSetSyncAbortReply(DevSeqData* data);
    void startSetCurrentScene();
    void onSetCurrentSceneReply(DevSeqData* data);
    void startSetFileSynchronized();
    void onSetFileSynchronizedReply(DevSeqData* data);
    void startSetEditMark();
    void onSetEditMarkReply(DevSeqData* data);
    void startSetDeviceLabel();
    void startSetDeviceId();
    void onDeviceParameterReply(DevSeqData* data);
    void startSetAmpLabels();
    void startSetChannelLabels();
    void startSetLanguage();
    void onParameterWriteReply(DevSeqData* data);
    void startSetWcAutoScanMode();
    void onSetWcAutoScanModeReply(DevSeqData* data);
    void startSetWcMaster();
    void onSetWcMasterReply(DevSeqData* data);
    // The word-clock reads of states 2 and 3 have replies of their own.
    void onTransferWcMasterReply(DevSeqData* data);
    void startGetWcFs();
    void onGetWcFsReply(DevSeqData* data);
    void onTransferWcAutoScanReply(DevSeqData* data);
    void startResetSyncAbort();
    void onResetSyncAbortReply(DevSeqData* data);
    void startRecallSetupFiles();
    using UnitValue = std::function<bool(const QString& key, quint8& value)>;
    // Walks the Offline units one at a time, starting with send.
    void startOfflineWalk(const std::function<bool()>& send);
    // Writes the named flag of the work list's first unit, which becomes
    // current, with the value valueOf gives; false when it gives none.
    bool sendUnitFlag(const char* name, const UnitValue& valueOf);
    // A flag reply's status and text; false for a time-out or too few parameters.
    bool flagReply(const DevSeqData* data, qint32& status, QByteArray& block) const;
    bool checkFlagReply(const DevSeqData* data, const char* name) const;
    bool sendSyncAbortFlag(quint8 value);
    bool sendCurrentSceneNumber();
    bool sendFileSynchronized(const QString& key);
    bool sendNextFileSynchronized();
    bool checkFileSynchronizedReply(const DevSeqData* data) const;
    bool sendEditFlag();
    void onSetEditFlagReply(DevSeqData* data);
    void startReadEditFlags();
    bool requestNextEditFlag();
    void onReadEditFlagReply(DevSeqData* data);
    bool storeEditFlagReply(DevSeqData* data);
    // Queues a write of the description's setting for the unit of that index.
    bool queueSetting(const QString& model, const QString& setting, int deviceIndex,
                      const std::shared_ptr<KXPRM_VAL>& value);
    void startSetDeviceSetting(bool label);
    // State 3: the device's label or id into the project's device record.
    bool takeDeviceSetting(bool label, const QString& deviceText);
    bool takeAmpLabel(const QString& key);
    bool takeChannelLabel(const QString& address, const QString& label);
    // Sends the first queued value, or moves on when nothing was queued.
    void finishQueueing(bool ok);
    [[nodiscard]] QString parameterPath(const QString& address) const;
    bool postParameterValue(const QString& address, const KXPRM_ID& id, const KXPRM_VAL& value);
    void sendLanguage();
    bool preparePendingWrites(const QMap<QString, quint32>& values);
    void startPendingWrites(const QMap<QString, quint32>& values);
    bool storeParameterReadReply(DevSeqData* data);
    bool storeWcFsReply(DevSeqData* data);
    // What a device or amplifier record held before the devices' values go in.
    void keepDeviceRecord(const KXDevInfo& record);
    void keepAmpName(const QString& key, const KXAmpInfo& record);
    // (end of the flags section)

    // ---- scene tables, preset and table files, copying from the device (DevSeqOnlineScenes.cpp) ----
    void startReadSceneTables();
    void onReadSceneTableReply(DevSeqData* data);
    void startDeletePresetFiles();
    void onDeletePresetFileReply(DevSeqData* data);
    void startWritePresetFiles();
    void onWritePresetFileReply(DevSeqData* data);
    void startDeleteTableFiles();
    void onDeleteTableFileReply(DevSeqData* data);
    void startWriteTableFiles();
    void onWriteTableFileReply(DevSeqData* data);
    void startRemakeSceneTable();
    void onReadScenePresetReply(DevSeqData* data);
    void applyCurrentScenes();
    void startReadTableFiles();
    void onReadTableFileReply(DevSeqData* data);
    // The file ids of the scene tables that differ, in key order.
    [[nodiscard]] QStringList sceneTableIds() const;
    // A scene table's preset entry ("memory/name") of a unit: its device file
    // name and project path. Not wanted for memories other than 1 and 3;
    // wanted but with no names when the name is no plain file name.
    struct PresetEntry {
        bool wanted = false;
        QString deviceName;
        QString localPath;
    };
    [[nodiscard]] PresetEntry presetEntry(const QString& key, const QString& entry) const;
    // For every differing scene table whose builder list gives entries (false
    // passes the unit over): appends the wanted entries' device names to the
    // work list, and their paths to m_presetPaths when keepPaths; false at a
    // refused name.
    using PresetList = std::function<bool(CCreateSceneTable& table, QStringList& entries)>;
    bool collectScenePresets(const PresetList& list, bool keepPaths);
    // Starts the step's preset requests when the list could be made.
    void startPresetFileOps(bool listed, int operation);
    bool requestSceneTable();
    // Whether the file read for the current work entry (present, with its
    // content, or absent) is the one whose digest the device reported in
    // the check; a file changed since then would bring in something the
    // check never compared. False with the step's failure naming the file.
    bool matchesCheckedDigest(const QString& name, bool present, const QByteArray& content) const;
    bool checkSceneTableReply(const DevSeqData* data);
    bool checkDeleteReply(const DevSeqData* data) const;
    bool checkWriteReply(const DevSeqData* data) const;
    // The bytes a table file is written with: the project's scene table, or
    // the project file (unscrambled for the current kinds).
    bool tableFileData(const QString& key, int kind, QByteArray& content) const;
    bool requestNextTableFileOp(int operation);
    bool checkTableFileReply(const DevSeqData* data) const;
    bool storeScenePresetReply(const DevSeqData* data);
    bool applyCurrentScene(const QString& key, const QString& scene);
    void markRecallKind(const QString& key, int kind);
    // Removes the project's copy; a copy that cannot be removed stays. False
    // only when the copy could not be kept for putting back.
    bool removeLocalTableFile(const QString& key, int kind) const;
    bool requestNextTableFile();
    bool storeTableFileReply(const DevSeqData* data) const;
    // What a unit's current scene was before the device's goes in.
    void keepCurrentScene(const QString& path);
    // The unit's scenes as the table found them, before the device's go in.
    // False when a preset file could not be kept.
    bool keepScenes(const CCreateSceneTable& table);
    // (end of the scenes section)

    // ---- amplifier setup files and selective-store elements (DevSeqOnlineStore.cpp) ----
    void startSetDeviceSetupFiles();
    void onSetupFileDigestReply(DevSeqData* data);
    void startReadAmpSetupFiles();
    void onReadSetupFileReply(DevSeqData* data);
    void checkSelectiveStoreElements();
    void startSetSelectiveStoreElements();
    void onSetSelectiveStoreElementReply(DevSeqData* data);
    void startGetSelectiveStoreElements();
    void onGetSelectiveStoreElementReply(DevSeqData* data);
    // The section of a memory's attribute text that holds its label, and the
    // project file that keeps a setup memory's current data, scrambled.
    static constexpr unsigned kMemoryLabelSection = 4;
    static const QString kSetupCurrentFileName;
    // "CURRENT:\<unit address>\CURRENT.PST", the unit address in "%04X".
    [[nodiscard]] QString currentSetupFileName(const QString& key, const QString& memory) const;
    void addSetupFile(const QString& key, const QString& memory, const QString& deviceName, const QString& folder,
                      const QString& file);
    bool requestSetupFileDigests();
    bool checkSetupFileDigestReply(DevSeqData* data);
    bool selectChangedSetupFiles();
    bool requestNextSetupFile();
    bool storeSetupFileReply(DevSeqData* data);
    // Runs what the step held back for the project; false at the first
    // that fails.
    bool commitStaged();
    void collectSelectiveStoreElements(const QString& model, const QString& key);
    // The address of the first element of the work list, which becomes
    // current: unit address, memory and element numbers, five empty slots.
    bool buildElementRequest(SeqParams& params);
    bool sendSelectiveStoreElement();
    static bool appendRecordBytes(const tagKXELM_PRESET& record, SeqParams& params);
    bool requestSelectiveStoreElement();
    bool checkSelectiveStoreElementReply(DevSeqData* data, ParameterReply& reply) const;
    bool checkGetSelectiveStoreElementReply(DevSeqData* data);
    bool storeSelectiveStoreElement(int deviceIndex, const QString& ampNumber, quint32 memory, quint16 element,
                                    const QByteArray& bytes);
    void nextElement(bool (DevSeqOnline::*send)());
    // (end of the store section)

    QStringList m_pending;
    QString m_current;
    // The ticket of the turn the direction check or the held replies wait
    // for; 0 when none.
    std::shared_ptr<quint64> m_turnTicket = std::make_shared<quint64>(0);
    struct HeldReply {
        int event = 0;
        std::unique_ptr<DevSeqData> data;
    };
    std::deque<HeldReply> m_heldReplies;
    // The direction check waits for its turn (under m_turnTicket).
    bool m_checkWaits = false;
    QString m_devicesFolder;
    // indexFolder's answers while one event is taken; emptied as the next
    // one comes.
    mutable QHash<QString, QString> m_indexFolders;
    // The units' device statuses while one event is taken, for the same
    // reason: most steps ask which units are Offline, and a status changes
    // only through setUnitStatus (which forgets them) or, between two
    // events, through the project.
    mutable QHash<QString, quint32> m_unitStatuses;
    int m_step = 0;
    int m_direction = 0;
    int m_subMode = 0;
    // The status the Offline units take when the run finishes online.
    quint32 m_onlineStatus = kOnline;
    QStringList m_units;
    QStringList m_interrupted;
    QStringList m_elementsToGet;
    QStringList m_elementsToSet;
    QMap<QString, QString> m_deviceDigests;
    // The digests the check took from the devices, by file id.
    QMap<QString, QString> m_checkedDigests;
    QMap<QString, int> m_digestDifferences;
    // The model's default bytes of project files the check digested without
    // the project having them, by file id; written once the direction is
    // known.
    QMap<QString, QByteArray> m_defaultFiles;
    QMap<QString, QString> m_currentScenes;
    // Every unit's current scene as the device reported it, before the
    // difference check keeps only those that differ.
    QMap<QString, QString> m_reportedScenes;
    QMap<QString, QString> m_presetPaths;
    QMap<QString, QString> m_channelLabels;
    QMap<QString, std::shared_ptr<CCreateSceneTable>> m_sceneTables;
    QMap<QString, quint32> m_wcMasterValues;
    QMap<QString, quint32> m_wcAutoScanValues;
    QMap<QString, std::shared_ptr<KXPRM_VAL>> m_pendingValues;
    QMap<QString, quint32> m_recallMasks;
    quint32 m_closingResult = 0;
    QString m_closingMessage;
    // A failure a step found that says more than the internal error.
    mutable QString m_failure;
    // What the transfer changed in the project: forgotten when it finishes,
    // put back when it closes or is deleted before that.
    // Kept from const helpers too: what it records is bookkeeping, not state.
    mutable SyncJournal m_journal;

    // State of the flags section.
    // (end of the flags section's members)

    // State of the scenes section.
    // (end of the scenes section's members)

    // State of the store section.
    // What the current step takes into the project, written when its last
    // reply has been accepted.
    QList<std::function<bool()>> m_staged;
    // (end of the store section's members)
};
