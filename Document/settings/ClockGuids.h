#pragma once
// The clock setup's client-service key (DocGuid::Clock) is one the Translator
// names too, so it lives in the shared header.

#include "SharedGuids.h"
