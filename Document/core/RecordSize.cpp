#include "RecordSize.h"

#include "GuidLiteral.h"
#include "KXRecords.h"
#include "NotifyData.h"

namespace {

struct ChangeSize {
    GUID change;
    ULONG size;
};

// Each change names the record its notification carries; the size is always
// that record's constant, so that producers and the sinks that check sizes
// agree on every platform.
constexpr ChangeSize changeSizes[] = {
    // 32-bit values: device status, a memory's value, scene-state reset, identify, flash writing...
    {kxGuid("{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}"), kxDwordRecordSize},
    {kxGuid("{75282A26-29F3-4688-831A-5E788A1343E9}"), kxDwordRecordSize},
    {kxGuid("{869A733A-F1C6-4B94-A166-599EC2F561BE}"), kxDwordRecordSize},
    {kxGuid("{1F4DED7D-1010-44F4-82A8-A0B44FA5B6C5}"), kxDwordRecordSize},
    {kxGuid("{E9982F98-44E6-4322-80AC-0821913B9742}"), kxDwordRecordSize},
    {kxGuid("{65D9F09C-20CA-48ED-9399-3A6B1413F0A9}"), kxDwordRecordSize},
    {kxGuid("{E6E72473-8886-4642-B545-795F354F62C3}"), kxDwordRecordSize},
    {kxGuid("{053F372A-E85A-4861-AC33-ABD450523760}"), kxDwordRecordSize},
    {kxGuid("{D28B127A-5D8C-4112-BB87-4D9B5ACB7B54}"), kxDwordRecordSize},
    {kxGuid("{4A091BF7-3BEA-4DD6-8380-1363D4DB6B03}"), kxDwordRecordSize},
    // meter items
    {kxGuid("{5E35CC79-EC27-4AA8-A4AB-D8EBECBD5EDA}"), kxPlain6RecordSize},
    // component lock, recall-safe, scene links, solo state
    {kxGuid("{999DAEB2-CC85-4B98-9FA7-9D5BAC03DF88}"), kxCptLockRecordSize},
    {kxGuid("{5CF6BBDE-7CE3-4B44-A7CC-354E37C71949}"), kxSafeRecordSize},
    {kxGuid("{AABE640C-D3F4-451C-9446-608EEBFA9815}"), kxSLinkRecordSize},
    {kxGuid("{2D516FD5-335C-4734-A5BC-6DF36D542065}"), kxSLinkRecordSize},
    {kxGuid("{E84F7013-BBFF-4C55-9C26-38C63394FF1B}"), kxSLinkRecordSize},
    {kxGuid("{C7AD251E-97B7-4506-B9E3-68D8DA20A1EB}"), kxSoloRecordSize},
    // an 8-byte record of two plain words whose owner names no layout
    {kxGuid("{77015240-AC42-427B-9480-FE4DBF77B784}"), kxSafeRecordSize},
    // areas
    {kxGuid("{273C8073-45C1-47D3-B42A-C94F35C485DD}"), kxAreaRecordSize},
    {kxGuid("{D2EE6A13-1E51-47FA-9FBB-23C35BD0F5C9}"), kxAreaRecordSize},
    {kxGuid("{E6272269-EA90-4264-A939-81CA44688D00}"), kxAreaRecordSize},
    // element preset, log setup
    {kxGuid("{0042C7A4-2666-4631-AB50-E4861A42D8A9}"), kxElmPresetRecordSize},
    {kxGuid("{EE188E65-B89B-4F74-937B-F6EA12927A4C}"), kxLogSetupRecordSize},
    // amplifiers
    {kxGuid("{42DC447C-D164-4AE0-895D-BC23300114E0}"), kxAmpRecordSize},
    {kxGuid("{9D1BDAA5-83B8-4019-9891-2E7D89B59C4F}"), kxAmpRecordSize},
    {kxGuid("{CE27BAF2-5EE4-4042-896A-F00BCC897EF4}"), kxAmpRecordSize},
    // component preset
    {kxGuid("{EE8AC39A-4B29-4360-93BC-180F3113224B}"), kxCptPresetRecordSize},
    // scenes: inserted, recalled, stored, set
    {kxGuid("{65D20CA5-7147-4962-957C-9C785106B235}"), kxScnRecordSize},
    {kxGuid("{6310DD2B-8AE5-48A1-92F1-9936A64ADC9A}"), kxScnRecordSize},
    {kxGuid("{CAB1894E-F8CE-43FD-98C8-853BF093F42C}"), kxScnRecordSize},
    {kxGuid("{F8157331-F262-49FF-ACA5-B9A828984DCD}"), kxScnRecordSize},
    // groups
    {kxGuid("{139739E4-33E6-427E-AF60-F499EF88542F}"), kxGpRecordSize},
    {kxGuid("{92E9A671-CC2F-45F4-BA18-DA47841E7331}"), kxGpRecordSize},
    {kxGuid("{39153512-FABC-47D6-BC3F-CA6652ED747F}"), kxGpRecordSize},
    // custom control panels
    {kxGuid("{A80ADD4C-C13B-4C00-ABDC-8B413BB28172}"), kxCCPanelRecordSize},
    {kxGuid("{A3297C48-A537-43B6-836C-EEE215B31B87}"), kxCCPanelRecordSize},
    // users
    {kxGuid("{6A2B31F2-1EFA-4BE9-A557-A7EB69E09A58}"), kxUserRecordSize},
    {kxGuid("{AB246B89-4282-4345-BD17-BEDF76C5654E}"), kxUserRecordSize},
    {kxGuid("{B0B1A36F-B3C8-4F77-AE6A-7ED0C23A6E2D}"), kxUserRecordSize},
    // request results of device commands, messages
    {kxGuid("{BDA9CDB4-1D31-4C2B-9B16-6BDE45612A67}"), kxResultRecordSize},
    {kxGuid("{40E04336-3405-4939-909B-7E92A7746322}"), kxResultRecordSize},
    {kxGuid("{6CA3D330-0465-42D1-9A1D-CE8B8E98D58B}"), kxResultRecordSize},
    {kxGuid("{F5A62F13-2CA7-44BC-9C94-5C84809DA2D1}"), kxResultRecordSize},
    {kxGuid("{10026104-FCDF-4E26-B82B-6039353518D9}"), kxResultRecordSize},
    {kxGuid("{1511C950-C5E1-4451-A2F2-8FB9022852D1}"), kxResultRecordSize},
    {kxGuid("{562F2ECC-F530-4958-BA75-3CDFE15D1AA8}"), kxResultRecordSize},
    {kxGuid("{57EFDECB-EDDC-4C43-ACED-24B5E2E58C3B}"), kxResultRecordSize},
    {kxGuid("{755407DF-A662-489B-BB2F-61D17757B1CE}"), kxResultRecordSize},
    // preferences (single and list), log records
    {kxGuid("{2880FBC6-4A23-478E-A157-C03B991DD979}"), kxPrefRecordSize},
    {kxGuid("{B4AEB63A-B7CC-46BA-A174-EA31DEBE5730}"), kxPrefRecordSize},
    {kxGuid("{C5933050-B9B9-4229-BB13-B11986A9801B}"), kxPrefRecordSize},
    {kxGuid("{7C8E6B7E-AC49-4940-BB58-3E7945C57C8B}"), kxPrefRecordSize},
    {kxGuid("{8CF7144A-E3B2-4F21-B657-7210F09B48E6}"), kxPrefRecordSize},
    {kxGuid("{AB6177CB-D56C-4984-A6CE-6BD09ED9437E}"), kxPrefRecordSize},
    {kxGuid("{47F2DF9F-9466-44D3-9B35-63991F36AB0C}"), kxLogRecordSize},
    // group members
    {kxGuid("{B7F0D0F5-9C6F-43C8-BA80-1839AE0C10BE}"), kxGpItemRecordSize},
    {kxGuid("{7EB0493E-BDDF-4505-9641-1093356A699C}"), kxGpItemRecordSize},
    // clock setup
    {kxGuid("{92DC0FAB-C6BE-44CA-B3BE-7F1050254E76}"), kxClockRecordSize},
    // components, scene-link members
    {kxGuid("{78D2050C-550F-407D-B055-490E396CDCFD}"), kxCptRecordSize},
    {kxGuid("{C8CEE6C2-8923-4442-8C08-EA651B9C6A85}"), kxCptRecordSize},
    {kxGuid("{A36EC759-CDD8-4132-BF52-7E3D0800BE28}"), kxSLinkItemRecordSize},
    {kxGuid("{3A0F6B72-0804-4855-A11A-CC08A1341EF6}"), kxSLinkItemRecordSize},
    // link items
    {kxGuid("{E6809C76-BCF6-4BBC-BF7B-875410223BAA}"), kxLinkItemRecordSize},
    {kxGuid("{D80E88E2-2984-42B6-843E-18B4A4F45763}"), kxLinkItemRecordSize},
    {kxGuid("{4D44DBED-676D-4C54-8AD8-F140053D7595}"), kxLinkItemRecordSize},
    // devices
    {kxGuid("{3876B4CC-CF07-42D6-B038-D1E1D7871DA8}"), kxDevRecordSize},
    {kxGuid("{6B5551F5-C6FF-4064-9F54-33F02C26B083}"), kxDevRecordSize},
    {kxGuid("{3F774413-EAE2-494C-8101-D59566245022}"), kxDevRecordSize},
    // link records
    {kxGuid("{C9DFB78D-2AAB-4AE7-B470-51346D2D3323}"), kxLinkRecordSize},
    {kxGuid("{3E628771-18B0-4EA6-ACB4-E5255CAE3A4A}"), kxLinkRecordSize},
    {kxGuid("{B229E34C-1403-4104-955F-42CDD67D5828}"), kxLinkRecordSize},
    {kxGuid("{FA549640-C3E1-4547-B41D-E1F436C6222A}"), kxLinkRecordSize},
    {kxGuid("{2D7B42E4-815F-4814-98C6-8413F435F6DC}"), kxLinkRecordSize},
    {kxGuid("{57D1790D-7C69-47F0-A2D5-A76096B1691A}"), kxLinkRecordSize},
    {kxGuid("{2CA09FCF-A06F-4EFB-AD4C-D6467586465C}"), kxLinkRecordSize},
    {kxGuid("{8901925D-1FC3-4FB8-8068-564C2041B45B}"), kxLinkRecordSize},
    {kxGuid("{F95E384A-A861-4CDA-AFD8-2078F59295BE}"), kxLinkRecordSize},
    // parameter records (a list's element size for the changed-values list)
    {kxGuid("{DE225195-B7E8-443A-8720-33E90F990B0C}"), kxPrmRecordSize},
    {kxGuid("{D835A280-8E0D-4F39-979A-AFADC875D516}"), kxPrmRecordSize},
    // current state
    {kxGuid("{9FAECFC0-D809-4FD5-940D-E221DDC2F510}"), kxCurRecordSize},
    // window requests between components: a raw block
    {kxGuid("{FD0BA8A6-B774-4CF3-BD9E-2263DC7D41E6}"), ULONG(kxNotifyRawSize)},
};

} // namespace

int recordSize(const GUID& change)
{
    for (const ChangeSize& entry : changeSizes) {
        if (entry.change == change)
            return static_cast<int>(entry.size);
    }
    return 0;
}
