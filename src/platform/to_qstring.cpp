/*
 * Copies UTF-16 text into a new QString, unit for unit.
 */
#include "platform/to_qstring.h"

QString ToQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}
