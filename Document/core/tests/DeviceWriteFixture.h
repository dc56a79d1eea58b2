#pragma once
// The device-write tests' fixture: the ordinary core with recording
// collections and a recording Translator, the device status a test sets, and
// the parameter stores the device collection saw.

#include "TranslatorFixture.h"

#include "KXInfo.h"

class DeviceWriteFixture : public TranslatorFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        createWithTranslator();
        Answer status;
        status.fill = [this](void* out) { std::memcpy(out, &deviceStatus, sizeof deviceStatus); };
        script->script("Devs", "Get", DocGuid::DeviceStatus, status);
        Answer store{S_OK, storedChange};
        store.inspect = [this](const void* record) {
            stored << KXDocCore::prmValText(static_cast<const tagKXPRM*>(record)->vals[kxPrmValueSlot]);
        };
        script->script("Devs", "Set", DocGuid::Parameter, store);
    }

    LONG deviceStatus = 0;
    QStringList stored;
    const GUID storedChange = kxGuid("{5E7000D0-0000-4000-8000-000000000001}");
};
