/*
 * Orders names by cutting each text into alternating runs of digits and other characters.
 * naturalOrder sorts positions with naturalCompare, which tries the hex ID comparison first and
 * otherwise takes one token at a time off both texts through splitToken until a pair differs. Two
 * digit runs go to compareNumbers, other pairs to the locale's collation. No state is kept between
 * calls.
 */
#include "NaturalOrder.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

bool isAsciiDigit(QChar c)
{
    // Digits of other scripts, which QChar::isDigit would accept, count as text here.
    return c.unicode() < 256 && c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The value of a leading two-digit hex ID, when both texts start with one.
bool hexPrefixes(const QString& a, const QString& b, int& result)
{
    bool okA = false;
    bool okB = false;
    const int valueA = a.left(2).toInt(&okA, 16);
    const int valueB = b.left(2).toInt(&okB, 16);
    if (!okA || !okB)
        return false;
    // Two hex digits reach at most FF (255), so the difference cannot overflow: 0Ah against 1Fh
    // gives 10 - 31 = -21.
    result = valueA - valueB;
    return true;
}

// Device labels such as "0Ah" or "1Fh:Stage"; case matters here ("h" only).
bool hexIdCompare(const QString& a, const QString& b, int& result)
{
    if (a.length() == 3 && b.length() == 3) {
        // Two three-character texts are IDs alone or not IDs at all.
        return a.endsWith(QLatin1Char('h')) && b.endsWith(QLatin1Char('h')) && hexPrefixes(a, b, result);
    }
    // A hit exactly at position 2 puts the "h:" directly behind the ID. "0Ah" against "1Fh:Stage"
    // fails here because the first has no colon, and is then compared token by token.
    const QLatin1String idEnd("h:");
    return a.indexOf(idEnd, 2) == 2 && b.indexOf(idEnd, 2) == 2 && hexPrefixes(a, b, result);
}

// Runs of digits longer than a 64-bit number still order by value: without
// their leading zeros the longer run is the larger number.
int compareNumbers(const QString& a, const QString& b)
{
    bool okA = false;
    bool okB = false;
    const qulonglong valueA = a.toULongLong(&okA);
    const qulonglong valueB = b.toULongLong(&okB);
    if (okA && okB) {
        if (valueA == valueB)
            return 0;
        // Subtracting the smaller from the larger keeps the unsigned result from wrapping, and the
        // cap keeps the narrowing to int from changing the sign.
        const qulonglong distance = valueA > valueB ? valueA - valueB : valueB - valueA;
        const int magnitude =
            distance > qulonglong(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(distance);
        return valueA > valueB ? magnitude : -magnitude;
    }
    auto stripped = [](const QString& digits) {
        int first = 0;
        // The last digit stays even when it is zero, so a run of zeros becomes "0" and not an
        // empty text.
        while (first < digits.length() - 1 && digits.at(first) == QLatin1Char('0'))
            ++first;
        return digits.mid(first);
    };
    const QString strippedA = stripped(a);
    const QString strippedB = stripped(b);
    if (strippedA.length() != strippedB.length())
        return strippedA.length() < strippedB.length() ? -1 : 1;
    return strippedA.compare(strippedB);
}

} // namespace

// rest is cut from text after token is assigned, so token must not be the same string as text.
// "AMP 12B" gives "AMP " with digitFollows set and "12B" as the rest.
bool splitToken(const QString& text, QString& token, QString& rest, bool& digitFollows)
{
    digitFollows = false;
    if (!text.isEmpty() && isAsciiDigit(text.at(0))) {
        int end = 1;
        while (end < text.length() && isAsciiDigit(text.at(end)))
            ++end;
        token = text.left(end);
        rest = text.mid(end);
        return true;
    }
    int end = 0;
    while (end < text.length() && !isAsciiDigit(text.at(end)))
        ++end;
    token = text.left(end);
    rest = text.mid(end);
    digitFollows = end < text.length();
    return false;
}

int naturalCompare(const QString& a, const QString& b)
{
    QString upperA = a.toUpper();
    QString upperB = b.toUpper();
    // Upper-casing can change the length ("ß" becomes "SS"), hence the test of the original
    // lengths as well.
    if (a.length() == b.length() && upperA == upperB)
        return 0;

    int result = 0;
    if (hexIdCompare(a, b, result))
        return result;

    do {
        QString tokenA, tokenB, restA, restB;
        bool markedA = false;
        bool markedB = false;
        const bool numberA = splitToken(upperA, tokenA, restA, markedA);
        const bool numberB = splitToken(upperB, tokenB, restB, markedB);
        if (numberA && numberB) {
            if (const int order = compareNumbers(tokenA, tokenB))
                return order;
        } else {
            const bool bothText = !numberA && !numberB;
            // "AMP" at the end sorts before "AMP" followed by a number.
            if (bothText && markedA && !markedB && tokenB.length() >= tokenA.length()
                && QString::localeAwareCompare(tokenB.left(tokenA.length()), tokenA) == 0)
                return 1;
            if (bothText && markedB && !markedA && tokenA.length() >= tokenB.length()
                && QString::localeAwareCompare(tokenA.left(tokenB.length()), tokenB) == 0)
                return -1;
            if (const int order = QString::localeAwareCompare(tokenA, tokenB))
                return order;
        }
        upperA = restA;
        upperB = restB;
    } while (!upperA.isEmpty() && !upperB.isEmpty());

    // Reached when no token pair differed: "Amp 07" against "Amp 7" gives 6 - 5 = 1, so the
    // shorter spelling comes first.
    return int(a.length()) - int(b.length());
}

QList<int> naturalOrder(const QStringList& texts)
{
    QList<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    // Only positions move: "Amp 10", "Amp 2" gives 1, 0.
    std::stable_sort(order.begin(), order.end(),
                     [&texts](int a, int b) { return naturalCompare(texts.at(a), texts.at(b)) < 0; });
    return order;
}
