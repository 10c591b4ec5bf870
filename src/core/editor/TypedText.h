#pragma once

#include "core/text/Big5.h"

#include <string>
#include <string_view>
#include <vector>

namespace led {

// Typed, committed or pasted text (UTF-8) as the Big5 characters a row holds, one entry
// each. A character the document cannot hold is left out; the first such one is kept in
// refused (UTF-8) so the operator can be told which.
struct TypedText
{
    std::vector<Bytes> characters;
    std::string refused;

    Bytes joined() const;
};

TypedText splitTyped(std::string_view utf8);

} // namespace led
