#pragma once
// What the editor manager needs of an open editor window: the manager keeps
// the list of windows and hands each the document's notifications that
// concern them. The window library implements it, so that the manager's code
// does not depend on the windows.

#include "KXRecords.h"

#include <QString>

class EditorWindow {
public:
    virtual ~EditorWindow() = default;

    // A changed parameter: `path` is "<device>/<amplifier>/<memory>", the
    // record the document's 152-byte parameter record.
    virtual void updateFromPrm(const QString& path, const tagKXPRM& record) = 0;
    // The editor kind (6 a custom control panel), whether its window exists
    // and is not hidden, the document path it shows and its window caption.
    [[nodiscard]] virtual int editorKind() const = 0;
    [[nodiscard]] virtual bool isWindowVisible() const = 0;
    [[nodiscard]] virtual const QString& itemPath() const = 0;
    [[nodiscard]] virtual QString caption() const = 0;
};
