#pragma once
// Parameter addresses of the DSP engine designer's speaker-processor
// libraries (root "ZALEditorLibrary"), read by the editor's library recall
// and by the main program's converter.

#include <QString>

// The designer counts a parameter's element, and its number within the
// element, from 0; the program's components count both from 1. The five
// "/"-separated parts of a whole designer address (element, two instance
// numbers, parameter, index) in the program's numbering; false, `program`
// untouched, for anything that is no whole address or whose shifted numbers
// a parameter address cannot hold.
[[nodiscard]] bool designerToProgramAddress(const QString& designer, QString& program);
