#include "core/editor/TypedText.h"

#include "core/text/Cp950.h"

#include <optional>

namespace led {

namespace {

// Length of the UTF-8 sequence at pos, 1 for a byte that starts none (it then fails to convert).
std::size_t utf8Length(std::string_view s, std::size_t pos)
{
    const auto b = static_cast<unsigned char>(s[pos]);
    const std::size_t len = b < 0x80           ? 1
                            : (b >> 5) == 0x6  ? 2
                            : (b >> 4) == 0xE  ? 3
                            : (b >> 3) == 0x1E ? 4
                                               : 1;
    if (pos + len > s.size())
        return 1;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[pos + k]) & 0xC0) != 0x80)
            return 1;
    return len;
}

// One character in Big5, or nothing when the document cannot hold it: outside the code
// page, or a pair whose lead the document would read as two single bytes.
std::optional<Bytes> typedCharacter(std::string_view utf8)
{
    auto big5Char = utf8ToCp950(utf8);
    if (!big5Char || big5Char->empty() || big5Char->size() > 2)
        return std::nullopt;
    if (big5Char->size() == 2 && !isElementLead(static_cast<std::uint8_t>((*big5Char)[0])))
        return std::nullopt;
    if (big5Char->size() == 1 && isElementLead(static_cast<std::uint8_t>((*big5Char)[0])))
        return std::nullopt;
    return big5Char;
}

} // namespace

Bytes TypedText::joined() const
{
    Bytes all;
    for (const Bytes& c : characters)
        all += c;
    return all;
}

TypedText splitTyped(std::string_view utf8)
{
    TypedText result;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t len = utf8Length(utf8, pos);
        const std::string_view one = utf8.substr(pos, len);
        pos += len;
        if (auto character = typedCharacter(one))
            result.characters.push_back(std::move(*character));
        else if (result.refused.empty())
            result.refused = std::string(one);
    }
    return result;
}

} // namespace led
