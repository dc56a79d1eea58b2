#pragma once
// The parameter-link edits of one unit: each sends one link command (group
// 0x01: C-links 0x18, 0x19, 0x1A; L-links 0x10, 0x11, 0x12), then reads the
// unit's link file "CURRENT:\%04X\CURRENT.LNK" back and hands its bytes to
// the document, so that the document's links follow the device after every
// change. Success posts no result; failures and aborts post one under the
// command's GUID and the manager's GUID, without a message.
//
// Link path: manager, device key, amplifier number, link number ("/"-
// separated, empty parts dropped). Item paths add the item's own nine parts.
// States: 0 idle or finished, 1 waiting for the command's reply, 2 for the
// link file. A start in any state starts over with the new data.

#include "DevSeqBase.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

class DSDLinkItem;
struct tagKXLINK;

class DevSeqBaseLink : public DevSeqBase {
public:
    int handle(int kind, int code, DevSeqData* data) override;

    // The document's type of the link file it receives.
    static const GUID kLinkFileType;

protected:
    DevSeqBaseLink(DeviceManager* owner, const GUID& requestGuid, int requestCode, const GUID& commandGuid);

    // Builds and sends the command of the request, and sets the reply code
    // it waits for; false when the path or the list is no good or the
    // command did not leave.
    virtual bool sendLinkCommand(DevSeqData* data) = 0;

    [[nodiscard]] GUID resultGuid() const override { return m_commandGuid; }

    // The link record of a link request whose path passes readPath with four
    // parts (or five, when fivePartsToo); null otherwise.
    const tagKXLINK* readLink(DevSeqData* data, bool fivePartsToo = false);
    // An item request whose path passes readPath with thirteen parts; null
    // otherwise.
    const DSDLinkItem* readItem(DevSeqData* data);
    // Sends list through op and waits for reply.
    bool sendList(SendOp op, const SeqParams& list, int reply);

    // Unit address, link number and the path's parts, once readPath passed.
    quint16 m_unit = 0;
    quint32 m_link = 0;
    QStringList m_parts;

private:
    // Reads device key, amplifier and link number (item 3, or item 4 of five)
    // from a path of one of the counts allowed; false for any other count.
    bool readPath(const QString& path, std::initializer_list<int> counts);
    bool requestLinkFile();
    void storeLinkFile(DevSeqData* data);

    GUID m_commandGuid;
    int m_requestCode;
    int m_reply = -1;
    QString m_deviceKey;
    quint32 m_ampNumber = 0;
};

#define TARNEL_LINK_SEQUENCE(Name)                                                                                     \
    class Name final : public DevSeqBaseLink {                                                                         \
    public:                                                                                                            \
        Name(DeviceManager* owner, const GUID& requestGuid);                                                           \
        ~Name() override;                                                                                              \
                                                                                                                       \
    protected:                                                                                                         \
        bool sendLinkCommand(DevSeqData* data) override;                                                               \
    };

TARNEL_LINK_SEQUENCE(DevSeqAddCLink)
TARNEL_LINK_SEQUENCE(DevSeqAddCLinkCpt)
// Deletes through the component list when the record names a component,
// else through the C-link list.
TARNEL_LINK_SEQUENCE(DevSeqDelCLinkCpt)
TARNEL_LINK_SEQUENCE(DevSeqSetCLink)
TARNEL_LINK_SEQUENCE(DevSeqAddLLink)
TARNEL_LINK_SEQUENCE(DevSeqDelLLink)
TARNEL_LINK_SEQUENCE(DevSeqAddLLinkItem)
// Takes the item's parameter address from the path.
TARNEL_LINK_SEQUENCE(DevSeqDelLLinkItem)
// Also takes a path of five parts, whose last is then the link number.
TARNEL_LINK_SEQUENCE(DevSeqSetLLink)

#undef TARNEL_LINK_SEQUENCE

// Request codes of the nine, in the order above.
namespace LinkRequest {
constexpr int AddCLink = 31;
constexpr int AddCLinkCpt = 32;
constexpr int DelCLinkCpt = 33;
constexpr int SetCLink = 34;
constexpr int AddLLink = 35;
constexpr int DelLLink = 36;
constexpr int AddLLinkItem = 37;
constexpr int DelLLinkItem = 38;
constexpr int SetLLink = 39;
} // namespace LinkRequest
