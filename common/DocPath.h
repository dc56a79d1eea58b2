#pragma once
// A document path as the interfaces carry it (a tagKXSTR) built from text, for
// calls and notifications the document makes itself. Lives as long as the text
// it was made from is needed.

#include "KXRecords.h"

#include <QString>

#include <string>

class DocPath {
public:
    explicit DocPath(const QString& text) : m_text(text.toStdU16String()) { m_record.str = m_text.data(); }
    DocPath(const DocPath&) = delete;
    DocPath& operator=(const DocPath&) = delete;

    tagKXSTR* record() { return &m_record; }

    // The text of a client's path; a null record or string is the empty text.
    static QString text(const tagKXSTR* path) { return path && path->str ? QString::fromUtf16(path->str) : QString(); }

private:
    std::u16string m_text;
    tagKXSTR m_record{};
};
