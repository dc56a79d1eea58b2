#pragma once
// The rules that user, role and alert setup passwords and user names follow
// in every dialog of access management. Passwords travel to the devices in
// fixed fields of the devices' 8-bit text, so their lengths count
// Windows-1252 bytes, as the devices do.

#include <QString>

// Every character a digit "0" to "9" or a letter "A" to "Z", "a" to "z"; the
// empty text passes.
[[nodiscard]] bool isPasswordText(const QString& text);
// The bytes the text takes in the devices' 8-bit text.
[[nodiscard]] int deviceByteCount(const QString& text);
