#pragma once
// A setting that a device keeps in two parameters of one amplifier: the
// device sets the follower whenever the source is written, so that the
// follower's component, whose logic reads its own copy, acts on the same
// value. A device description declares each pair as a "Mirror" element with
// "mem" and "prm" (the source's memory and address, "cpt/elm/x/y/prm/index")
// and "tomem" and "toprm" (the follower's).

#include "DevDesc.h"

#include <QList>

struct ParameterMirror {
    unsigned int memory = 0;
    KXPRM_ID source{};
    unsigned int toMemory = 0;
    KXPRM_ID follower{};
};

// Every pair of the description in document order. An element whose
// addresses do not parse, or that names one parameter as its own follower, is
// left out with a warning: a write then sets nothing beside the written value.
[[nodiscard]] QList<ParameterMirror> parameterMirrors(const DevDesc& desc);

// The follower of the source at memory and id, or nullptr.
[[nodiscard]] const ParameterMirror* mirrorOf(const QList<ParameterMirror>& mirrors, unsigned int memory,
                                              const KXPRM_ID& id);
