#pragma once
// The write targets of one utility setting: the parameter paths of every
// selected item that has it, in the order they were read, as ParamPathSet
// writes them ("<device>/<card>/<memory>/cpt/elm/x/y/prm/index"). A path read
// twice is listed twice. GUI thread.

#include "KXInterfaces.h"

#include <QStringList>

#include <utility>

class PrmTargets {
public:
    explicit PrmTargets(KXComPtr<IKXEventList> list) : m_list(std::move(list)) {}

    void append(const QString& path) { m_paths << path; }
    [[nodiscard]] const QStringList& paths() const { return m_paths; }

    // The value to every target in order; a failed target does not stop the
    // others. True when all succeeded (also for none).
    bool writeU16(WORD value);
    bool writeS16(SHORT value);

private:
    KXComPtr<IKXEventList> m_list;
    QStringList m_paths;
};
