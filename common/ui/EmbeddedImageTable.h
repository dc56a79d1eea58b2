/*
 * Holds a compile-time array that maps each requested image name to a PNG in the compiled-in
 * resources. The lookup in EmbeddedImages.cpp walks the array from the front, compares names byte
 * for byte, and decodes the file of the first match from under ":/images/". A name without a match
 * is not an error there: lookupImage goes on to treat it as a path on disk. The size, depth and
 * alpha columns take no part in that lookup, so a wrong number in them does not change which
 * picture is served. The entry count is checked when the code is compiled.
 */
#pragma once
// The program's own images, in lookup order: the name a window asks for, the
// file under data/images that holds it, and the form every file must have.
// Read by the image lookup, by the drawing tool that made the files and by the
// tests, so the three cannot drift apart. Plain data: no Qt needed to read it.

struct EmbeddedImageEntry {
    // The key of the lookup, compared with strcmp and therefore sensitive to case: "Area.PNG" is
    // found, "Area.png" is not. It must not be null, and an empty name would never match, since
    // findEntry turns empty requests away before the scan. A new entry that repeats an earlier
    // name is unreachable. The rows are brace lists filled by position, so the order of these
    // fields is part of the table's format: swapping two fields of the same type still compiles
    // but changes the meaning of every row.
    const char* name;
    // Appended to ":/images/" to form the resource path, so the file must be part of the
    // compiled-in images resource under exactly this name. It usually equals the name, but need
    // not: a request for "ZI2.duv" is served from "ZI2.png". The reader is told the format is PNG
    // and does not detect it from the bytes, so the content must be PNG whatever the extension
    // says. A file that cannot be read gives a null image and a logged warning.
    const char* file;
    // In pixels. Related pictures do not always share a size, so take each figure from its own
    // file and not from a neighbouring row: "identify_off_on.png" is 52 wide while
    // "identify_off_off.png" is 53. The decoder does not compare the picture with this value, nor
    // scale to it.
    int width;
    // In pixels, and like the width it can differ within a pair: "device_new_enable.png" is 24
    // high, "device_new_disable.png" 28.
    int height;
    // Bits per pixel. It does not tell whether a picture has transparency: many 32-bit entries
    // have alpha set to false. The 8-bit entry is "goneICON.png".
    int depth;      // 32, or 8 for the one indexed image
    // Goes together with the depth: the 8-bit entry has 256 here, the full table that 8 bits can
    // index, and the 32-bit entries have 0 because their pixels hold the colour themselves.
    int colorCount; // colour table entries of an indexed image, 0 otherwise
    // Set for each picture separately, as neither size nor depth implies it: "faultoutICON.png"
    // and "warningICON.png" are both 34 by 34 at 32 bits, yet only the first has it set.
    bool alpha;
};

// "TerminalPulse_LHL.png" is listed twice: lookups stop at the first match, so
// the second entry is never served; it is kept so that the table stays whole.
inline constexpr EmbeddedImageEntry kEmbeddedImages[] = {
    {"Button_TreeView.png", "Button_TreeView.png", 52, 52, 32, 0, false},
    {"Button_CustomControlPanel.png", "Button_CustomControlPanel.png", 52, 52, 32, 0, false},
    {"Button_EventLog.png", "Button_EventLog.png", 52, 52, 32, 0, false},
    {"Button_DeviceInfo.png", "Button_DeviceInfo.png", 52, 52, 32, 0, false},
    {"Button_SceneMng.png", "Button_SceneMng.png", 52, 52, 32, 0, false},
    {"Button_SceneLink.png", "Button_SceneLink.png", 52, 52, 32, 0, false},
    {"Button_Offline.png", "Button_Offline.png", 77, 19, 32, 0, false},
    {"Button_Online.png", "Button_Online.png", 77, 19, 32, 0, false},
    {"Button_Solo_Off.png", "Button_Solo_Off.png", 77, 19, 32, 0, false},
    {"Button_Solo_On.png", "Button_Solo_On.png", 77, 19, 32, 0, false},
    {"Button_PowerSwitch_PowerOn_Off.png", "Button_PowerSwitch_PowerOn_Off.png", 48, 16, 32, 0, false},
    {"Button_PowerSwitch_PowerOn_On.png", "Button_PowerSwitch_PowerOn_On.png", 48, 16, 32, 0, false},
    {"Button_PowerSwitch_PowerOn_Preparing.png", "Button_PowerSwitch_PowerOn_Preparing.png", 48, 16, 32, 0, false},
    {"Button_PowerSwitch_Standby_Off.png", "Button_PowerSwitch_Standby_Off.png", 48, 16, 32, 0, false},
    {"Button_PowerSwitch_Standby_On.png", "Button_PowerSwitch_Standby_On.png", 48, 16, 32, 0, false},
    {"ZI2.duv", "ZI2.png", 32, 32, 32, 0, false},
    {"MenuBar.png", "MenuBar.png", 142, 9, 32, 0, false},
    {"Pic_DropArrow.png", "Pic_DropArrow.png", 17, 6, 32, 0, false},
    {"DownArrow.png", "DownArrow.png", 19, 19, 32, 0, false},
    {"alert_on.png", "alert_on.png", 39, 11, 32, 0, false},
    {"Unknown.png", "Unknown.png", 16, 13, 32, 0, false},
    {"Area.PNG", "Area.PNG", 16, 13, 32, 0, false},
    {"faultoutICON.png", "faultoutICON.png", 34, 34, 32, 0, true},
    {"criticalICON.png", "criticalICON.png", 36, 36, 32, 0, false},
    {"warningICON.png", "warningICON.png", 34, 34, 32, 0, false},
    {"goneICON.png", "goneICON.png", 36, 36, 8, 256, false},
    {"informationICON.png", "informationICON.png", 36, 36, 32, 0, false},
    {"check.png", "check.png", 17, 17, 32, 0, true},
#define KX_SERIES_IMAGES(p)                                                                                            \
    {p "_dis.png", p "_dis.png", 68, 16, 32, 0, false}, {p "_err.png", p "_err.png", 68, 16, 32, 0, false},            \
        {p "_on.png", p "_on.png", 68, 16, 32, 0, false}, {p "_moni.png", p "_moni.png", 68, 16, 32, 0, false},        \
        {p "_syn.png", p "_syn.png", 68, 16, 32, 0, false},                                                            \
        {p "_past_dis.png", p "_past_dis.png", 22, 22, 32, 0, false},                                                  \
        {p "_past_on.png", p "_past_on.png", 22, 22, 32, 0, false},                                                    \
    {                                                                                                                  \
        p "_past_syn.png", p "_past_syn.png", 22, 22, 32, 0, false                                                     \
    }
    KX_SERIES_IMAGES("grx"),
    KX_SERIES_IMAGES("wop"),
    KX_SERIES_IMAGES("lm-z"),
    KX_SERIES_IMAGES("hy"),
    KX_SERIES_IMAGES("qn"),
    KX_SERIES_IMAGES("fj"),
    KX_SERIES_IMAGES("dw"),
#undef KX_SERIES_IMAGES
    {"identify_on.png", "identify_on.png", 41, 13, 32, 0, false},
    {"identify_on_press.png", "identify_on_press.png", 41, 13, 32, 0, false},
    {"identify_on_press_on.png", "identify_on_press_on.png", 53, 13, 32, 0, false},
    {"identify_on_press_off.png", "identify_on_press_off.png", 53, 13, 32, 0, false},
    {"identify_off.png", "identify_off.png", 41, 13, 32, 0, false},
    {"identify_off_press.png", "identify_off_press.png", 41, 13, 32, 0, false},
    {"identify_off_on.png", "identify_off_on.png", 52, 13, 32, 0, false},
    {"identify_off_off.png", "identify_off_off.png", 53, 13, 32, 0, false},
    {"TerminalPulse_LHL.png", "TerminalPulse_LHL.png", 13, 11, 32, 0, false},
    {"TerminalPulse_LHL.png", "TerminalPulse_LHL.png", 13, 11, 32, 0, false},
    {"TerminalPulse_HLH.png", "TerminalPulse_HLH.png", 13, 11, 32, 0, false},
    {"TerminalTL_H.png", "TerminalTL_H.png", 13, 11, 32, 0, false},
    {"TerminalTH_L.png", "TerminalTH_L.png", 13, 11, 32, 0, false},
    {"TerminalReverse.png", "TerminalReverse.png", 13, 11, 32, 0, false},
    {"TerminalNormal.png", "TerminalNormal.png", 13, 11, 32, 0, false},
    {"wclockLock.png", "wclockLock.png", 15, 14, 32, 0, true},
    {"wclockNotSync.png", "wclockNotSync.png", 15, 14, 32, 0, true},
    {"wclockTooltipBtn.png", "wclockTooltipBtn.png", 15, 14, 32, 0, true},
    {"wclockUnknown.png", "wclockUnknown.png", 15, 14, 32, 0, true},
    {"wclockUnlock.png", "wclockUnlock.png", 15, 14, 32, 0, true},
    {"device_new_enable.png", "device_new_enable.png", 40, 24, 32, 0, false},
    {"device_new_disable.png", "device_new_disable.png", 40, 28, 32, 0, false},
    {"device_detail_enable.png", "device_detail_enable.png", 40, 24, 32, 0, false},
    {"device_detail_disable.png", "device_detail_disable.png", 40, 24, 32, 0, false},
    {"signal_path_enable.png", "signal_path_enable.png", 40, 24, 32, 0, false},
    {"signal_path_disable.png", "signal_path_disable.png", 40, 24, 32, 0, false},
    {"properties_enable.png", "properties_enable.png", 40, 24, 32, 0, false},
    {"properties_disable.png", "properties_disable.png", 40, 24, 32, 0, false},
    {"device_busy_on.png", "device_busy_on.png", 87, 13, 32, 0, false},
    {"device_busy_off.png", "device_busy_off.png", 87, 13, 32, 0, false},
    {"ampSplash.png", "ampSplash.png", 460, 288, 32, 0, false},
    {"editor_Device.png", "editor_Device.png", 32, 32, 32, 0, true},
    {"editor_Group.png", "editor_Group.png", 32, 32, 32, 0, true},
    {"editor_Component.png", "editor_Component.png", 32, 32, 32, 0, true},
    {"editor_SgPr.png", "editor_SgPr.png", 32, 32, 32, 0, true},
    {"editor_CCPanel.png", "editor_CCPanel.png", 32, 32, 32, 0, true},
    {"accessEdit.png", "accessEdit.png", 61, 16, 32, 0, false},
    {"accessView.png", "accessView.png", 61, 16, 32, 0, false},
    {"accessHide.png", "accessHide.png", 61, 16, 32, 0, false},
    // The tool palette's tools, each with its disabled look.
    {"editor_designoff.PNG", "editor_designoff.PNG", 20, 20, 32, 0, true},
    {"editor_d_designoff.PNG", "editor_d_designoff.PNG", 20, 20, 32, 0, true},
    {"editor_undo.PNG", "editor_undo.PNG", 20, 20, 32, 0, true},
    {"editor_d_undo.PNG", "editor_d_undo.PNG", 20, 20, 32, 0, true},
    {"editor_redo.PNG", "editor_redo.PNG", 20, 20, 32, 0, true},
    {"editor_d_redo.PNG", "editor_d_redo.PNG", 20, 20, 32, 0, true},
    {"editor_cut.PNG", "editor_cut.PNG", 20, 20, 32, 0, true},
    {"editor_d_cut.PNG", "editor_d_cut.PNG", 20, 20, 32, 0, true},
    {"editor_copy.PNG", "editor_copy.PNG", 20, 20, 32, 0, true},
    {"editor_d_copy.PNG", "editor_d_copy.PNG", 20, 20, 32, 0, true},
    {"editor_paste.PNG", "editor_paste.PNG", 20, 20, 32, 0, true},
    {"editor_d_paste.PNG", "editor_d_paste.PNG", 20, 20, 32, 0, true},
    {"editor_layout1.PNG", "editor_layout1.PNG", 20, 20, 32, 0, true},
    {"editor_d_layout1.PNG", "editor_d_layout1.PNG", 20, 20, 32, 0, true},
    {"editor_layout7.PNG", "editor_layout7.PNG", 20, 20, 32, 0, true},
    {"editor_d_layout7.PNG", "editor_d_layout7.PNG", 20, 20, 32, 0, true},
    {"editor_layout2.PNG", "editor_layout2.PNG", 20, 20, 32, 0, true},
    {"editor_d_layout2.PNG", "editor_d_layout2.PNG", 20, 20, 32, 0, true},
    {"editor_layout3.PNG", "editor_layout3.PNG", 20, 20, 32, 0, true},
    {"editor_d_layout3.PNG", "editor_d_layout3.PNG", 20, 20, 32, 0, true},
    {"editor_layout8.PNG", "editor_layout8.PNG", 20, 20, 32, 0, true},
    {"editor_d_layout8.PNG", "editor_d_layout8.PNG", 20, 20, 32, 0, true},
    {"editor_layout4.PNG", "editor_layout4.PNG", 20, 20, 32, 0, true},
    {"editor_d_layout4.PNG", "editor_d_layout4.PNG", 20, 20, 32, 0, true},
    {"editor_layout5.PNG", "editor_layout5.PNG", 20, 20, 32, 0, true},
    {"editor_d_layout5.PNG", "editor_d_layout5.PNG", 20, 20, 32, 0, true},
    {"editor_layout6.PNG", "editor_layout6.PNG", 20, 20, 32, 0, true},
    {"editor_d_layout6.PNG", "editor_d_layout6.PNG", 20, 20, 32, 0, true},
    {"editor_line_btn.png", "editor_line_btn.png", 20, 20, 32, 0, true},
    {"editor_d_line_btn.png", "editor_d_line_btn.png", 20, 20, 32, 0, true},
    {"editor_box.PNG", "editor_box.PNG", 20, 20, 32, 0, true},
    {"editor_d_box.PNG", "editor_d_box.PNG", 20, 20, 32, 0, true},
    {"editor_ellipse.PNG", "editor_ellipse.PNG", 20, 20, 32, 0, true},
    {"editor_d_ellipse.PNG", "editor_d_ellipse.PNG", 20, 20, 32, 0, true},
    {"editor_text.PNG", "editor_text.PNG", 20, 20, 32, 0, true},
    {"editor_d_text.PNG", "editor_d_text.PNG", 20, 20, 32, 0, true},
    {"editor_pict.PNG", "editor_pict.PNG", 20, 20, 32, 0, true},
    {"editor_d_pict.PNG", "editor_d_pict.PNG", 20, 20, 32, 0, true},
    {"editor_lam_btn.png", "editor_lam_btn.png", 20, 20, 32, 0, true},
    {"editor_d_lam_btn.png", "editor_d_lam_btn.png", 20, 20, 32, 0, true},
    {"editor_knob_btn.png", "editor_knob_btn.png", 20, 20, 32, 0, true},
    {"editor_d_knob_btn.png", "editor_d_knob_btn.png", 20, 20, 32, 0, true},
    {"editor_fader_btn.png", "editor_fader_btn.png", 20, 20, 32, 0, true},
    {"editor_d_fader_btn.png", "editor_d_fader_btn.png", 20, 20, 32, 0, true},
    {"editor_editbox_btn.png", "editor_editbox_btn.png", 20, 20, 32, 0, true},
    {"editor_d_editbox_btn.png", "editor_d_editbox_btn.png", 20, 20, 32, 0, true},
    {"editor_r_btn.png", "editor_r_btn.png", 20, 20, 32, 0, true},
    {"editor_d_r_btn.png", "editor_d_r_btn.png", 20, 20, 32, 0, true},
    {"editor_s_btn.png", "editor_s_btn.png", 20, 20, 32, 0, true},
    {"editor_d_s_btn.png", "editor_d_s_btn.png", 20, 20, 32, 0, true},
    {"editor_ol_btn.png", "editor_ol_btn.png", 20, 20, 32, 0, true},
    {"editor_d_ol_btn.png", "editor_d_ol_btn.png", 20, 20, 32, 0, true},
    {"editor_solo_btn.png", "editor_solo_btn.png", 20, 20, 32, 0, true},
    {"editor_d_solo_btn.png", "editor_d_solo_btn.png", 20, 20, 32, 0, true},
    {"editor_close_btn.png", "editor_close_btn.png", 20, 20, 32, 0, true},
    {"editor_d_close_btn.png", "editor_d_close_btn.png", 20, 20, 32, 0, true},
    {"KXE.png", "KXE.png", 32, 32, 32, 0, true},
    {"sw_stereo.png", "sw_stereo.png", 88, 72, 32, 0, false},
    {"sw_bridge.png", "sw_bridge.png", 88, 72, 32, 0, false},
    {"sw_parallel.png", "sw_parallel.png", 88, 72, 32, 0, false},
    {"sw_disable.png", "sw_disable.png", 88, 72, 32, 0, false},
};

// Counts entries, not distinct names: the repeated "TerminalPulse_LHL.png" is included, so 184
// entries carry 183 different names. The count follows the array by itself, and the cast turns the
// unsigned size into a plain int.
inline constexpr int kEmbeddedImageCount = int(sizeof(kEmbeddedImages) / sizeof(kEmbeddedImages[0]));
// Stops the build when an entry is added or dropped without changing this number too. The total is
// 28 rows before the macro, 7 prefixes of 8 pictures each, which is 56, and 100 rows after it. One
// more prefix would therefore raise it by 8, to 192. Only the number of entries is checked; a
// misspelt name or a wrong size passes.
static_assert(kEmbeddedImageCount == 184, "the collection holds 184 images");
