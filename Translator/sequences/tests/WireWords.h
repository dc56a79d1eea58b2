#pragma once
// Expected device bytes written out by hand: 16-bit words, big-endian.

#include <QByteArray>

#include <initializer_list>

inline QByteArray wireWords(std::initializer_list<quint16> list)
{
    QByteArray out;
    for (quint16 w : list)
        out.append(char(w >> 8)).append(char(w & 0xFF));
    return out;
}
