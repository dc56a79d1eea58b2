#pragma once
// The request data of firmware recovery and update: the command path, whose
// last part names the firmware package.

#include "CommandRequests.h"

class DSDRecoveryFirm final : public DSDPath<DSDRecoveryFirm> {};
class DSDFirmUpdate final : public DSDPath<DSDFirmUpdate> {};
