#pragma once
// The frame of the program's dialogs: title bar, system menu (with its Close
// button) and normal border, no minimise or maximise box.

#include <Qt>

inline constexpr Qt::WindowFlags kDialogFrameFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The caption every box and dialog of the program carries.
inline constexpr const char kAppCaption[] = "Tarnel";
