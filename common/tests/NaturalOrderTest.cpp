#include "NaturalOrder.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Text runs go through the locale's collation: pin one so that the order
// does not follow the machine running the tests.
class NaturalOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST_F(NaturalOrder, ComparesCaseDigitsAndHexIds)
{
    struct Case {
        const char* a;
        const char* b;
        int expected; // the exact result
        bool exact;   // false: only its sign is pinned
    } const cases[] = {
        {"amp", "AMP", 0, true},
        {"Amp", "Amp1", -1, true}, // the text alone before the text and a number
        {"Amp1", "Amp", 1, true},
        {"Amp 2", "Amp 10", -8, true}, // digits by value
        {"Amp 2", "Amp 02", -1, true}, // equal numbers: the shorter text first
        {"0Ah", "10h", -6, true},      // IDs alone
        {"0Ah:Left", "10h:Right", -6, true},
        {"1Fh:Stage", "0Ah:Stage", 21, true},
        {"0Ah", "0Ahx", -1, false}, // lengths differ, no "h:": token loop
        {"0Ah", "10x", -1, false},  // three characters, not both IDs
        {"Rack B", "rack a", 1, false},
        {"", "A", -1, true},
        {"A", "", 1, true},
        {"Amp 99999999999999999999", "Amp 100000000000000000000", -1, false},
        {"Amp 007", "Amp 7", 2, true}, // equal values, then the lengths
        {"2", "10", -8, true},
        {"B2", "A10", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int result = naturalCompare(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        if (c.exact)
            EXPECT_EQ(result, c.expected);
        else
            EXPECT_EQ(sign(result), c.expected);
    }
}

TEST_F(NaturalOrder, TokensSplitAtTheDigitBoundaries)
{
    struct Case {
        const char* text;
        bool number;
        const char* token;
        const char* rest;
        bool digitFollows;
    } const cases[] = {
        {"12ab", true, "12", "ab", false}, {"ab12", false, "ab", "12", true}, {"ab", false, "ab", "", false},
        {"42", true, "42", "", false},     {"", false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString token, rest;
        bool digitFollows = true;
        EXPECT_EQ(splitToken(QString::fromLatin1(c.text), token, rest, digitFollows), c.number);
        EXPECT_EQ(token, QString::fromLatin1(c.token));
        EXPECT_EQ(rest, QString::fromLatin1(c.rest));
        EXPECT_EQ(digitFollows, c.digitFollows);
    }
    // A digit beyond Latin-1 is text, not a number.
    QString token, rest;
    bool digitFollows = false;
    EXPECT_FALSE(splitToken(QStringLiteral("A\u0663"), token, rest, digitFollows));
    EXPECT_EQ(token, QStringLiteral("A\u0663"));
}

} // namespace
