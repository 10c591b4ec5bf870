#pragma once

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

} // namespace led
