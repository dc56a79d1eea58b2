// The dialog's address fields without widgets: each case writes texts, leaves
// fields or loads an adapter, then compares the texts and where the focus went.
#include "AddressFieldEditor.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

using F = AddressFieldEditor;

struct FieldStep {
    enum Kind { Set, Leave, Load } kind;
    int field;
    const char* text;
};

struct FieldCase {
    const char* name;
    QList<FieldStep> steps;
    QMap<int, QString> texts;
    int focus = -1; // -1: not checked
    bool selected = false;
};

// 192.168.0.20 with 255.255.255.0.
FieldStep loadClassC()
{
    return {FieldStep::Load, 0, nullptr};
}

const QList<FieldCase>& fieldCases()
{
    static const QList<FieldCase> cases = {
        {"an adapter fills its network, 1 to 253 and its mask",
         {loadClassC()},
         {{F::Start1, "192"},
          {F::Start2, "168"},
          {F::Start3, "0"},
          {F::Start4, "1"},
          {F::EndLast, "253"},
          {F::Mirror1, "192"},
          {F::Mirror2, "168"},
          {F::Mirror3, "0"},
          {F::Mask1, "255"},
          {F::Mask2, "255"},
          {F::Mask3, "255"},
          {F::Mask4, "0"}}},
        {"127 with 0 and 0 becomes 126",
         {{FieldStep::Set, F::Start1, "127"}},
         {{F::Start1, "126"}, {F::Mirror1, "126"}, {F::Start4, "1"}, {F::EndLast, "1"}},
         F::Start2,
         true},
        {"a dot after 2 keeps 2 and moves on with the next text selected",
         {{FieldStep::Set, F::Start1, "2"}, {FieldStep::Set, F::Start1, "2."}},
         {{F::Start1, "2"}, {F::Mirror1, "2"}},
         F::Start2,
         true},
        {"a dot in an emptied first field writes its previous value back",
         {loadClassC(), {FieldStep::Set, F::Start1, "."}},
         {{F::Start1, "192"}, {F::Mirror1, "192"}},
         F::Start2,
         true},
        {"300 in the second field gives 255",
         {loadClassC(), {FieldStep::Set, F::Start2, "300"}},
         {{F::Start2, "255"}, {F::Mirror2, "255"}}},
        {"a first octet above 223 gives 223", {{FieldStep::Set, F::Start1, "250"}}, {{F::Start1, "223"}}},
        {"other characters cut the text",
         {loadClassC(), {FieldStep::Set, F::Start4, "12a"}, {FieldStep::Set, F::Start2, "1x9"}},
         {{F::Start4, "12"}, {F::Start2, "1"}, {F::Mirror2, "1"}}},
        {"a fourth octet above the end raises the end",
         {loadClassC(), {FieldStep::Set, F::EndLast, "20"}, {FieldStep::Set, F::Start4, "30"}},
         {{F::Start4, "30"}, {F::EndLast, "30"}}},
        {"a fourth octet of 255 in class C becomes 254",
         {loadClassC(), {FieldStep::Set, F::Start4, "255"}},
         {{F::Start4, "254"}, {F::EndLast, "254"}}},
        {"class B with 255 and 255 turns the first octet to 10",
         {{FieldStep::Set, F::Start3, "255"}, {FieldStep::Set, F::Start4, "255"}, {FieldStep::Set, F::Start1, "172"}},
         {{F::Start1, "10"}, {F::Mirror1, "10"}}},
        {"leaving the end empty copies the fourth octet",
         {loadClassC(),
          {FieldStep::Set, F::Start4, "7"},
          {FieldStep::Set, F::EndLast, ""},
          {FieldStep::Leave, F::EndLast, nullptr}},
         {{F::EndLast, "7"}}},
        {"leaving the end below the fourth octet raises it",
         {loadClassC(),
          {FieldStep::Set, F::Start4, "9"},
          {FieldStep::Set, F::EndLast, "3"},
          {FieldStep::Leave, F::EndLast, nullptr}},
         {{F::EndLast, "9"}}},
        // Leaving the end takes the class of o1 + 1: 191 counts as C there,
        // 190 as B.
        {"with 191 leaving the end at 255 gives 254",
         {{FieldStep::Set, F::Start1, "191"},
          {FieldStep::Set, F::EndLast, "255"},
          {FieldStep::Leave, F::EndLast, nullptr}},
         {{F::Start1, "191"}, {F::EndLast, "254"}}},
        {"with 190 leaving the end at 255 keeps it",
         {{FieldStep::Set, F::Start1, "190"},
          {FieldStep::Set, F::EndLast, "255"},
          {FieldStep::Leave, F::EndLast, nullptr}},
         {{F::EndLast, "255"}}},
        {"leaving an empty first field writes 1, an empty third 0",
         {loadClassC(),
          {FieldStep::Set, F::Start1, ""},
          {FieldStep::Leave, F::Start1, nullptr},
          {FieldStep::Set, F::Start3, ""},
          {FieldStep::Leave, F::Start3, nullptr}},
         {{F::Start1, "1"}, {F::Start3, "0"}},
         F::NoField},
    };
    return cases;
}

} // namespace

TEST(AddressFieldEditor, FieldRules)
{
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.name);
        AddressFieldEditor fields;
        for (const FieldStep& step : c.steps) {
            if (step.kind == FieldStep::Load)
                fields.loadAdapter(0xC0A80014, 0xFFFFFF00);
            else if (step.kind == FieldStep::Set)
                fields.setText(step.field, QString::fromLatin1(step.text));
            else
                fields.leave(step.field);
        }
        for (auto it = c.texts.begin(); it != c.texts.end(); ++it)
            EXPECT_EQ(fields.text(it.key()), it.value()) << "field " << it.key();
        if (c.focus >= 0) {
            EXPECT_EQ(fields.focus(), c.focus);
            EXPECT_EQ(fields.selected(), c.selected);
        }
    }
}

TEST(AddressFieldEditor, TheValuesFollowTheTextsAndThePreviousWordKeepsEachStartOctet)
{
    AddressFieldEditor fields;
    EXPECT_EQ(fields.previousValues(), 0xFFFFFFFFu);
    fields.loadAdapter(0x0A010203, 0xFF000000);
    EXPECT_EQ(fields.octet(1), 10);
    EXPECT_EQ(fields.octet(2), 1);
    EXPECT_EQ(fields.octet(3), 2);
    EXPECT_EQ(fields.octet(4), 1);
    EXPECT_EQ(fields.endOctet(), 253);
    EXPECT_EQ(fields.previousValues(), 0x0A010201u);
    fields.leave(F::Start2);
    EXPECT_EQ(fields.text(F::Start2), QStringLiteral("1"));
    fields.setText(F::Start2, QString());
    fields.leave(F::Start2);
    // An emptied field reads 0 with 0 as its previous value.
    EXPECT_EQ(fields.octet(2), 0);
    EXPECT_EQ(fields.previousValues() & 0x00FF0000u, 0u);
}
