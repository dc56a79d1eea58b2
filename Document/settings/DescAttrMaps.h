#pragma once
// The tables the document reads from device descriptions beside the ones the
// shared DevDesc answers: common-parameter roles, element and parameter names,
// parameter minimums, master selects, solo values and the addresses of
// component-lock descriptions.
//
// Every query walks a loaded description once and never fails: absent elements
// give nothing, absent attributes read as empty texts, and joined values keep
// every field in its place. None clears its output first; a later entry with
// the same key replaces an earlier one.
//
// Per-memory holders map a memory id to a map object the query creates with
// new. The caller owns them and deletes each before dropping the holder; an
// object that a repeated memory id replaces is deleted by the query.

#include "DevDesc.h"
#include "MyAttrs.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Common parameters of one memory: address -> role ("baseName", "userName",
// "protection" or "readOnly").
class MyCmnCptToAttrs : public MyAttrs {
public:
    ~MyCmnCptToAttrs() override;
};
// Element names ("elm" -> "name") or parameter names ("prm" -> "name") of one memory.
class MyPrmToName : public MyAttrs {
public:
    ~MyPrmToName() override;
};
// Parameter minimums of one memory: "prm" -> "min", as text.
class MyPrmToMin : public MyAttrs {
public:
    ~MyPrmToMin() override;
};
// Solo values of a device model: mem/prm -> on/off.
class MySoloToAttrs : public MyAttrs {
public:
    ~MySoloToAttrs() override;
};

// Memories with a "CommonPrms" child only.
bool getCmnCptAttrs(const DevDesc& desc, QMap<QString, MyCmnCptToAttrs*>& mems);
// Every memory gets a map, empty when it names nothing.
bool getElmNames(const DevDesc& desc, QMap<QString, MyPrmToName*>& mems);
bool getPrmNames(const DevDesc& desc, QMap<QString, MyPrmToName*>& mems);
bool getPrmMins(const DevDesc& desc, QMap<QString, MyPrmToMin*>& mems);
// "val" -> type/label/fs.
bool getMasterSelects(const DevDesc& desc, QMap<QString, QString>& table);
bool getSoloAttrs(const DevDesc& desc, MySoloToAttrs& table);
// The "address" of every "Cpt", in document order.
bool getCptAddresses(const DevDesc& desc, QStringList& addresses);
// "id" -> "label" of the blocks of every "Cpt" with the address.
bool getBlockLabels(const DevDesc& desc, const QString& address, QMap<QString, QString>& table);
// The "address" of every "Prm" of the block of every "Cpt" with the address.
bool getBlockPrmAddresses(const DevDesc& desc, const QString& address, const QString& blockId, QStringList& addresses);
