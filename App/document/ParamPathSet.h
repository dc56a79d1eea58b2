#pragma once
// A named set of parameters that the device utility dialog writes one 16-bit
// value to at once. Each path is a three-part document path followed by the
// six numbers of a parameter key: "<device>/<amplifier>/<memory>/cpt/elm/x/y/prm/index".
// GUI thread; each write is a transaction of its own.

#include "KXInterfaces.h"

#include <QStringList>

class ParamPathSet {
public:
    ParamPathSet(KXComPtr<IKXEventList> list, QStringList paths);

    // Writes the value, as unsigned (type 5) or signed (type 2) 16 bits, to
    // every parameter in list order. A path that is malformed or whose write
    // fails does not stop the others; true when every write succeeded.
    bool setUShort(WORD value);
    bool setShort(SHORT value);

    [[nodiscard]] const QStringList& paths() const { return m_paths; }

private:
    bool write(DWORD type, WORD bits);

    KXComPtr<IKXEventList> m_list;
    QStringList m_paths;
};
