#pragma once
// The table-driven step engine of the device sequences: a sequence lists its
// steps as rows of (state, event, step) and maps (kind, code) to its event
// numbers with eventOf; handle runs the row of the current state and event.
//
//   class DevSeqExample final : public DevSeqSteps<DevSeqExample>
//   {
//   public:
//       static int eventOf(int kind, int code) { return mapEvent(kind, code, {22}, {24}); }
//       static const Table &table();   // {{0, kStartEvent, &DevSeqExample::start}, ...}
//   private:
//       friend class DevSeqSteps<DevSeqExample>;
//       void start(DevSeqData *data);
//   };
//
// An event without a row changes nothing, except the abort, which ends the
// sequence with kAborted in every state unless a row takes it.

#include "DevSeqBase.h"

#include <vector>

template <class Self>
class DevSeqSteps : public DevSeqBase {
public:
    using Step = void (Self::*)(DevSeqData* data);
    struct Row {
        int state;
        int event;
        Step step;
    };
    using Table = std::vector<Row>;
    // A row of this state applies in every state.
    static constexpr int kAnyState = -1;

    using DevSeqBase::DevSeqBase;

    int handle(int kind, int code, DevSeqData* data) override
    {
        Self& self = static_cast<Self&>(*this);
        const int event = self.eventOf(kind, code);
        for (const Row& row : Self::table()) {
            if ((row.state == m_state || row.state == kAnyState) && row.event == event) {
                (self.*row.step)(data);
                return m_state;
            }
        }
        if (event == kAbortEvent)
            finish(kAborted);
        return m_state;
    }
};
