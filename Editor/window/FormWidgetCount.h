#pragma once
// How many controls the form of an open request will create, before the
// window is built: the "widgetnum" that the form writer stores in every form
// it saves, else a default by kind of item (500 amplifier views, 4000 panels,
// 100 component editors, 4000 for anything else without reading a file).

#include "KXRecords.h"

#include <QString>

class CKXEditorMngCore;

// The form's widget count: a "widgetnum" child of the root element (the last
// one wins, a text that is no number counts 0) or the top widget's dynamic
// "widgetnum" property; -1 when the file has neither or cannot be read.
[[nodiscard]] int readWidgetNum(const QString& file);

// The estimate for the window that `request` would open on `path`. Names
// taken from the project (models, form names, folders, panel identifiers)
// lead to a file only when they are plain names.
[[nodiscard]] int formWidgetCount(CKXEditorMngCore* core, const QString& path, const tagKXOPENWND& request);
