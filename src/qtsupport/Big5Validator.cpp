/*
 * Restricts line-edit text to what converts to CP950 within a byte limit.
 */
#include "qtsupport/Big5Validator.h"

#include "core/text/Cp950.h"

namespace led {

QValidator::State Big5Validator::validate(QString& input, int&) const
{
    const auto bytes = utf8ToCp950(input.toStdString());
    // Acceptable only when CP950 conversion succeeds within m_maxBytes. Anything else is Invalid,
    // never Intermediate.
    return bytes && bytes->size() <= m_maxBytes ? Acceptable : Invalid;
}

} // namespace led
