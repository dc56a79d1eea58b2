#pragma once
// What the collection tests share: a section of the project file written,
// saved as text and parsed back, as a reader meets it after a save; and a
// table of writes with the result and change GUID each must give.

#include "GuidLiteral.h"
#include "GuidPath.h"
#include "WinTypes.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

// A request type no collection answers.
const GUID unknownType = kxGuid("{40000000-0000-0000-0000-000000000001}");

// Parses xml into doc and gives its root element.
inline QDomElement parsedSection(QDomDocument& doc, const QString& xml)
{
    QString error;
    EXPECT_TRUE(doc.setContent(xml, &error)) << error.toStdString();
    return doc.documentElement();
}

// Runs write on a fresh section element named tag and gives the saved text.
template <class Writer>
QString savedSection(const QString& tag, Writer write)
{
    QDomDocument doc;
    QDomElement section = doc.createElement(tag);
    doc.appendChild(section);
    write(section);
    return doc.toString(1);
}

// One write of a table: run gets a zeroed change GUID to fill.
struct WriteStep {
    const char* what;
    std::function<HRESULT(GUID*)> run;
    HRESULT result;
    GUID change;
};

// Runs the steps in order; each must give its result and leave its change.
inline void runSteps(std::initializer_list<WriteStep> steps)
{
    for (const WriteStep& step : steps) {
        SCOPED_TRACE(step.what);
        GUID change = GUID_NULL;
        EXPECT_EQ(step.run(&change), step.result);
        EXPECT_EQ(guidToString(change), guidToString(step.change));
    }
}
