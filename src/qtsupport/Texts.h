#pragma once

#include "core/text/Big5.h"
#include "core/text/Cp950.h"

#include <QString>

#include <string>

namespace led {

// Operator texts live in the source as UTF-8; these make them QStrings for the windows.
inline QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

inline QString u8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Big5 bytes from a file or the models, for showing.
inline QString fromBig5(const Bytes& text)
{
    return QString::fromStdString(cp950ToUtf8(text));
}

} // namespace led
