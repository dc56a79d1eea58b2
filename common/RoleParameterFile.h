#pragma once
// The role parameter file that a unit of a device keeps for each of its two
// scene memories. The role send writes it, the online synchronisation reads
// it back and the device simulator holds it, so all of them must name it
// alike, byte for byte: a device path keeps "\" as its only separator.

#include <QString>

// Memory 1 keeps its file in "AMPCTRL", memory 3 in "AMPSGPR"; no other
// memory has one.
[[nodiscard]] inline QString roleParameterFolder(int memory)
{
    return memory == 1 ? QStringLiteral("AMPCTRL") : memory == 3 ? QStringLiteral("AMPSGPR") : QString();
}

// "g:\AMPnn\SCENE\<folder>\ROLE_PRM.PST" of the unit's index; empty for a
// memory without a role file.
[[nodiscard]] inline QString roleParameterFileName(int unitIndex, int memory)
{
    const QString folder = roleParameterFolder(memory);
    if (folder.isEmpty())
        return QString();
    return QStringLiteral("g:\\AMP%1\\SCENE\\%2\\ROLE_PRM.PST").arg(unitIndex, 2, 10, QLatin1Char('0')).arg(folder);
}
