#pragma once
// Compares the card the project holds in a device's slot with the card the
// Translator reports for it.
//
// GUI thread only: every call reads the document in a transaction of its own.

#include "KXInterfaces.h"

#include <QString>

class CSlotFunc {
public:
    CSlotFunc() = default;
    virtual ~CSlotFunc() = default;

    // The project's component at base/slot (base <device>/<null GUID>, slot
    // <mem>/<uid>) deep-copied into out, which the caller passes zeroed and
    // frees. True only when the read succeeds and the component has a label and
    // a name; out is untouched otherwise.
    bool getComponent(IKXEventList* list, const QString& base, const QString& slot, tagKXCPT& out) const;
    // True when the project's card and the reported one agree: both absent, or
    // equal texts (the names when the reported card has no text).
    [[nodiscard]] bool componentMatches(IKXEventList* list, IKXTrans* trans, const QString& base,
                                        const QString& slot) const;
    // The same comparison for a project card already read by getComponent():
    // project is what it gave and inProject what it returned.
    [[nodiscard]] bool componentMatches(IKXTrans* trans, const QString& base, const QString& slot,
                                        const tagKXCPT& project, bool inProject) const;
};
