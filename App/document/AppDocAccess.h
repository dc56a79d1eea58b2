#pragma once
// What the main program adds to the shared record calls (UpdateGuard.h) on
// its road to the project: the Translator the document hands out, and the
// layout of a long folder path in a message.

#include "KXInterfaces.h"

#include <QString>

// The Translator's request interface the document hands out; translator
// takes over the reference that comes with it (null when none came). Returns
// the document's answer, E_POINTER without services. Needs no transaction.
HRESULT documentTranslator(IKXClientServices* services, KXComPtr<IKXTrans>& translator);

// The interfaces a dialog of the main program takes from the document it is
// handed: the event list, the client services and, through them, the
// Translator. False, with all three reset, when any of them cannot be had.
bool documentInterfaces(IUnknown* document, KXComPtr<IKXEventList>& list, KXComPtr<IKXClientServices>& services,
                        KXComPtr<IKXTrans>& translator);

// The parts of a "\\"-separated path (empty parts dropped) joined again with
// "\\", a line feed following the separator after every n-th part; for laying
// out a long folder path in a message. n below 1 counts as 1.
QString wrapBackslashPath(const QString& text, int n);
