#include "MemEngineDatabases.h"

#include <algorithm>

const Database kDatabases[29] = {
    {"SpkProc", "{9B9A581E-0800-4936-B2CD-8E35D24C602F}"},    {"SetupRLQ", "{64E2DB55-3BFC-414E-AE15-CC0E9FC6551E}"},
    {"Oscillator", "{FD5E14AE-D832-47CE-8641-9E6054370340}"}, {"GRx", "{DFE35F0B-9740-460F-A3D0-9822E2585165}"},
    {"GR6x", "{EA752CBD-C805-4E92-BD5F-0253EA667476}"},       {"H9y", "{08F6E40C-F809-46C3-A84A-4E4ECF034896}"},
    {"NZ40_VFF", "{46B11BC4-506B-465E-883B-359F0951D680}"},   {"LM5306Z", "{CD9E9D9D-8D4A-49C0-8E74-B1BBA9834152}"},
    {"NZ40_RU", "{657BF263-2A89-4AF1-82FB-228B251AFACA}"},    {"RLQ", "{F68B990F-9F0E-40A9-8C40-7F5A6384D2AD}"},
    {"LM7Z", "{DD6DA4E7-618B-4631-A7EA-82A7BFE3A1D8}"},       {"NZ9_TS", "{F10BC054-D1D2-46C9-BBF2-DD982C3B616C}"},
    {"NZ40_RB", "{CFEF00BC-317B-4BB3-95FA-92BE8606DF6F}"},    {"NZ24_TS18", "{4F320FF9-A973-4FFB-9D90-4A9EBCB8427D}"},
    {"LongDly", "{5C6E318A-58B0-4316-A2F4-5E95C7C6EC63}"},    {"GRx_Status", "{C1EBC8BD-8EE6-4153-B4FC-D816D9A08BD9}"},
    {"QN", "{E1F322F3-AA85-4768-AED3-192748553E02}"},         {"GR2x", "{9C175EF7-D6E5-447D-B625-4EFEB53B420E}"},
    {"NZ_Others", "{00C2BA5F-B6F4-451F-934F-7A03C6DB5B16}"},  {"XbarMix", "{31ECF9AA-D27F-48F0-8E75-08AD7B793DDD}"},
    {"NZ40_PW", "{55CFA57A-20EE-41C1-A84D-552217386845}"},    {"NZ24_RB18", "{61121563-D877-4526-AC09-8691ED9B0A22}"},
    {"Hy_Status", "{E9EE0B0A-C701-4CC4-AE07-946859D0015B}"},  {"NZ40_KL52", "{2E4DF831-4B4A-4D4B-B42C-E25C058A146F}"},
    {"DigIO", "{721E8C3D-6DFF-4E15-89BA-FAC2BB43D3A2}"},      {"SrcSel", "{4C835719-76AF-498B-B7A6-36243A346579}"},
    {"GRxIn", "{0515DB71-8969-462B-9531-286DC0D89CF4}"},      {"ChLabel", "{8900CC5A-3FDD-4279-B742-C2060CC27C23}"},
    {"SetupDevGRx", "{EAA6DBE1-39FD-4D14-9D50-1D218A0B539A}"},
};

QString libraryPath(const char* name)
{
    return QStringLiteral(TARNEL_TEST_LIB_DIR "/lib%1.so").arg(QLatin1String(name));
}

std::vector<TableParameter> tableParameters(WORD cpt, const KXComponentDescriptor* d)
{
    std::vector<TableParameter> out;
    for (std::uint32_t e = 0; e < d->elementCount; ++e) {
        const KXElementEntry& element = d->elements[e];
        const WORD channels = WORD(std::max<std::uint32_t>(1, element.instances & 0xFFFF));
        const WORD perChannel = WORD(std::max<std::uint32_t>(1, element.instances >> 16));
        for (std::uint32_t p = 0; p < element.parameterCount; ++p) {
            const KXParameterRecord* r = element.parameters[p];
            const DWORD last = std::max<std::uint32_t>(1, r->arrayCount) - 1;
            out.push_back({{cpt, WORD(e + 1), 0, 0, WORD(p + 1), 0, 0}, r});
            out.push_back({{cpt, WORD(e + 1), WORD(channels - 1), WORD(perChannel - 1), WORD(p + 1), 0, last}, r});
        }
    }
    return out;
}

