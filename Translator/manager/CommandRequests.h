#pragma once
// The request data that the Translator manager's command and notification
// handlers hand to a device's sequencer. Each class owns what it holds; a
// clone is a deep copy of the same class, and the sequence that runs the
// request tells the classes apart by their type.

#include "DevExistInfo.h"

#include <DevSeqData.h>
#include <KXData.h>
#include <KXInfo.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <new>

// One record holder that copies deeply with its owner; empty until set.
template <class Holder>
class HeldRecord {
public:
    HeldRecord() = default;
    template <class Record>
    explicit HeldRecord(const Record& record) : m_holder(std::make_unique<Holder>(record))
    {
    }
    HeldRecord(const HeldRecord& other)
        : m_holder(other.m_holder ? std::make_unique<Holder>(*other.m_holder->record()) : nullptr)
    {
    }
    HeldRecord& operator=(const HeldRecord& other)
    {
        if (this != &other)
            m_holder = other.m_holder ? std::make_unique<Holder>(*other.m_holder->record()) : nullptr;
        return *this;
    }
    ~HeldRecord() = default;

    [[nodiscard]] Holder* get() const { return m_holder.get(); }
    [[nodiscard]] explicit operator bool() const { return m_holder != nullptr; }

private:
    std::unique_ptr<Holder> m_holder;
};

// Clones through the class's own copy constructor; false when memory runs out.
template <class Self>
class DSDCopyable : public DevSeqData {
public:
    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData>& copy) const override
    {
        copy.reset();
        try {
            copy.reset(new Self(static_cast<const Self&>(*this)));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
};

// ---- the shapes the request data take ---------------------------------------------------

template <class Self>
class DSDNoFields : public DSDCopyable<Self> {
};

template <class Self>
class DSDPath : public DSDCopyable<Self> {
public:
    QString path;
};

template <class Self>
class DSDPathText : public DSDCopyable<Self> {
public:
    QString path;
    QString text;
};

template <class Self>
class DSDScene : public DSDCopyable<Self> {
public:
    QString path;
    HeldRecord<KXScnInfo> scene;
};

template <class Self>
class DSDLogRequest : public DSDCopyable<Self> {
public:
    QList<quint16> amps;
    QString path;
};

template <class Self>
class DSDOnOff : public DSDCopyable<Self> {
public:
    quint8 on = 0;
};

template <class Self>
class DSDAddress : public DSDCopyable<Self> {
public:
    quint32 address = 0; // first octet in the top byte
};

template <class Self>
class DSDCalibration : public DSDCopyable<Self> {
public:
    HeldRecord<KXStrInfo> path;
    HeldRecord<KXDwordInfo> value;
};

template <class Self>
class DSDStrPath : public DSDCopyable<Self> {
public:
    HeldRecord<KXStrInfo> path;
};

template <class Self>
class DSDItems : public DSDCopyable<Self> {
public:
    QStringList items;
    QString path;
};

// ---- single-device commands ---------------------------------------------------------------

class DSDRecall final : public DSDScene<DSDRecall> {};
class DSDStore final : public DSDScene<DSDStore> {};
class DSDSetScn final : public DSDScene<DSDSetScn> {};
class DSDDelScn final : public DSDPath<DSDDelScn> {};
// The amplifier numbers of the list and the path without its device key.
class DSDGetLog final : public DSDLogRequest<DSDGetLog> {};
class DSDGetLogRLQ final : public DSDLogRequest<DSDGetLogRLQ> {};

class DSDSetRole final : public DSDCopyable<DSDSetRole> {
public:
    QString path;
    KXRoleData roles;
};

class DSDIdentify final : public DSDOnOff<DSDIdentify> {};
class DSDIdentifyRLQ final : public DSDOnOff<DSDIdentifyRLQ> {};

class DSDCptPreset final : public DSDCopyable<DSDCptPreset> {
public:
    HeldRecord<KXStrInfo> path;
    HeldRecord<KXCptPresetInfo> preset;
};

class DSDGetClock final : public DSDNoFields<DSDGetClock> {};
class DSDGetBattery final : public DSDNoFields<DSDGetBattery> {};

// name: the last part of the command path; text: the command's text.
class DSDChkAlert final : public DSDCopyable<DSDChkAlert> {
public:
    QString name;
    QString text;
};

class DSDGetAlert final : public DSDCopyable<DSDGetAlert> {
public:
    QString name;
};

class DSDStCalib final : public DSDCalibration<DSDStCalib> {};
class DSDStopCalib final : public DSDCalibration<DSDStopCalib> {};
class DSDSetLibrary final : public DSDPathText<DSDSetLibrary> {};

class DSDGetLibrary final : public DSDCopyable<DSDGetLibrary> {
public:
    QString path;
    HeldRecord<KXStrInfo> text;
};

class DSDLink final : public DSDCopyable<DSDLink> {
public:
    QString path;
    HeldRecord<KXLinkInfo> link;
};

class DSDLinkItem final : public DSDCopyable<DSDLinkItem> {
public:
    QString path;
    HeldRecord<KXLinkItemInfo> item;
};

class DSDGetWc final : public DSDNoFields<DSDGetWc> {};
class DSDGetCalib final : public DSDNoFields<DSDGetCalib> {};
class DSDReboot final : public DSDNoFields<DSDReboot> {};
class DSDSetScheduler final : public DSDPath<DSDSetScheduler> {};
class DSDGetExtPort final : public DSDNoFields<DSDGetExtPort> {};

class DSDSetExtPort final : public DSDCopyable<DSDSetExtPort> {
public:
    quint32 value = 0;
};

class DSDGetPrm final : public DSDCopyable<DSDGetPrm> {
public:
    QString path;
    HeldRecord<KXPrmInfo> parameter;
};

class DSDIP final : public DSDAddress<DSDIP> {};
class DSDIPRLQ final : public DSDAddress<DSDIPRLQ> {};

// ---- multi-device commands ----------------------------------------------------------------

class DSDResetPeakHold final : public DSDNoFields<DSDResetPeakHold> {};
// The command path, whose first part is the direction.
class DSDOnlineDir final : public DSDStrPath<DSDOnlineDir> {};
class DSDOnlineDirRLQ final : public DSDStrPath<DSDOnlineDirRLQ> {};

// The device's paths without their device key, and the whole command path.
class DSDSyncCur final : public DSDCopyable<DSDSyncCur> {
public:
    QStringList paths;
    HeldRecord<KXStrInfo> path;
};

// The device keys, and the entered current and the new password apart, so
// that either may hold a "/".
class DSDSetAlertPassword final : public DSDCopyable<DSDSetAlertPassword> {
public:
    QStringList items;
    QString currentPassword;
    QString newPassword;
};
class DSDSetAlert final : public DSDItems<DSDSetAlert> {};
class DSDIpMode final : public DSDOnOff<DSDIpMode> {};

// ---- host notifications -------------------------------------------------------------------

class DSDAppPref final : public DSDCopyable<DSDAppPref> {
public:
    HeldRecord<KXPrefInfo> preference;
};

// A changed device or amplifier label: the unit's identity before the change,
// the notification's GUID text and the unit path (device key/unit key).
class DSDSetDevAmp final : public DSDCopyable<DSDSetDevAmp> {
public:
    DevExistInfo previous;
    QString requestGuid;
    QString unitPath;
};
