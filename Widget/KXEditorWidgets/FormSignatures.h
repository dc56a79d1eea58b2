#pragma once
// The signatures by which the plug-in reaches controls whose classes it does
// not know: a form loaded at run time brings them (from another plug-in, or
// under a class name the catalogue lists without building it), so the
// signature their contract fixes is all there is to call. Such calls are made
// through these look-ups only; the plug-in's own side of a connection is
// always named by its member.

#include <QMetaMethod>

class QObject;

namespace FormSignature {

// The resize overlay relays its grid question and its resize report through
// the target control's signals of these signatures.
inline constexpr char grid[] = "grid(QPoint&)";
inline constexpr char resizeEnd[] = "resizeEnd(QRect,QRect)";
// The relative number box of the value controls shows a step through this slot.
inline constexpr char setRelativeValue[] = "setRelativeValue(KXPRM_VAL)";

// The control's signal or slot of the signature; invalid when it declares
// none.
[[nodiscard]] QMetaMethod signalOf(const QObject* control, const char* signature);
[[nodiscard]] QMetaMethod slotOf(const QObject* control, const char* signature);

} // namespace FormSignature
