#pragma once
// IKXTrans of the Translator: each slot goes unchanged to the external
// interface; E_FAIL while there is none.

#include "TranslatorInner.h"

class KXTranslator final : public TranslatorInner<IKXTrans> {
public:
    explicit KXTranslator(TranslatorInit* owner);

    HRESULT Configure(const GUID* command, tagKXSTR* path, int size, void* data) override;
    HRESULT Query(const GUID* command, tagKXSTR* path, int size, void* data) override;
    HRESULT Request(const GUID* command, tagKXSTR* path, int size, void* data) override;
};
