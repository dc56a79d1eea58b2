#pragma once
// The log setup's request type (DocGuid::LogSetup) is one the Translator names
// too, so it lives in the shared header.

#include "SharedGuids.h"
