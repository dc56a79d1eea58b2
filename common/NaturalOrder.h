#pragma once
// The order in which every list of the main program shows names: case is
// ignored, runs of digits compare by value (Amp 2 before Amp 10) and device
// labels that start with a two-digit hex ID (0Ah, 1Fh:Stage) compare by the
// ID's value. Text runs compare with the locale's collation. Safe on any
// thread.

#include <QList>
#include <QString>
#include <QStringList>

// Negative when a sorts before b, 0 when they are equal ignoring case,
// positive otherwise.
[[nodiscard]] int naturalCompare(const QString& a, const QString& b);

// The positions of texts in natural order; equal texts keep their order.
[[nodiscard]] QList<int> naturalOrder(const QStringList& texts);

// Splits one token off the front of text: a run of the digits 0 to 9 (true),
// or the text up to the first such digit (false; digitFollows tells whether a
// digit ended it). rest is what follows the token.
bool splitToken(const QString& text, QString& token, QString& rest, bool& digitFollows);
