/*
 * Gives the dialogs one shared test for password characters and one measure of text length in
 * device bytes.
 */
#include "PasswordRules.h"

#include "Windows1252.h"

bool isPasswordText(const QString& text)
{
    for (const QChar c : text) {
        // Plain ASCII ranges: accented letters and digits of other scripts fail, which QChar's own
        // letter and digit tests would let through.
        const char16_t u = c.unicode();
        const bool digit = u >= u'0' && u <= u'9';
        const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (!digit && !letter)
            return false;
    }
    return true;
}

int deviceByteCount(const QString& text)
{
    return int(encodeWindows1252(text).size());
}
