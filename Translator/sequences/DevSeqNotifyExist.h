#pragma once
// A device announces one of its amplifier units unasked (message 29): the
// unit's identity as "key=value" texts. The announcement is matched against
// the manager's amplifiers in the document by number: a known amplifier of
// the same model is registered as present, one announced without a model is
// forgotten, and an unknown number or a new model gets a new amplifier record
// (a changed model is reported to the user first). Runs without a connection
// and answers nothing.

#include "DevSeqBase.h"

class DevExistInfo;

class DevSeqNotifySenseExist final : public DevSeqBase {
public:
    using DevSeqBase::DevSeqBase;
    int handle(int kind, int code, DevSeqData* data) override;

private:
    void announce(DevExistInfo& info);
    void addAmplifier(quint16 number, const DevExistInfo& info);
    // Registers the unit under key, dropping whatever other key the number
    // was registered under.
    void registerUnit(quint16 number, const QString& key, const DevExistInfo& info);
    void postModelChange(const tagKXAMP& old, const DevExistInfo& info);
};
