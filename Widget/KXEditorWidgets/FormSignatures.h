#pragma once
// The signatures by which the plug-in reaches controls whose classes it does
// not know: a form loaded at run time brings them (from another plug-in, or
// under a class name the catalogue lists without building it), so the
// signature their contract fixes is all there is to call. Such calls are made
// through methodOf only, here and in the editor's hookup tables; the caller's
// own side of a connection is always named by its member.

#include <QMetaMethod>

class QObject;

namespace FormSignature {

// The resize overlay relays its grid question and its resize report through
// the target control's signals of these signatures.
inline constexpr char grid[] = "grid(QPoint&)";
inline constexpr char resizeEnd[] = "resizeEnd(QRect,QRect)";
// The relative number box of the value controls shows a step through this slot.
inline constexpr char setRelativeValue[] = "setRelativeValue(KXPRM_VAL)";

// The control's signal or slot (type) of the signature, in any spelling
// normalizedSignature accepts; invalid for a null control or when it declares
// none.
[[nodiscard]] QMetaMethod methodOf(const QObject* control, const char* signature, QMetaMethod::MethodType type);

} // namespace FormSignature
