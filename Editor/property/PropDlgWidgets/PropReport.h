#pragma once
// Where a bound control of a property dialog reports a user change: to the
// property dialog that is its top-level window, or, for the controls that
// may sit on a small dialog a property dialog opened, to that dialog's
// parent when it is a property dialog. No dialog, no report.

class QWidget;

// True when a dialog took the value.
bool reportToPropDlg(QWidget* control, int value, bool orParentDialog = false);
