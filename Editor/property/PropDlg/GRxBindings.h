#pragma once
// The binding table of the GRx amplifiers' property dialog: for each of its
// 249 bound controls, in binding order, the object name and the binding
// text. The eight dBFS controls carry a second binding after ",": the
// parameter that gives them the dBu level of 0 dBFS as their offset, which
// they never write.
//
// Object names: m_<kind><page>_<group><place>[_<channel 1..16>], the page
// digit 1 "General", 2 "Input Alert", 3 "Input Signal Chain Check",
// 4 "Output Alert", 6 "Output Signal Chain Check", 7 "Limiter".

#include "PropDlg.h"

[[nodiscard]] PropBindingTable grxBindingTable();
