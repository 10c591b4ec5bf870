#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace led {

// Big5 (code page 950) to UTF-8 for display. Bytes that name no character become U+FFFD;
// glyph references (0xFA and a code byte) become U+FFFD too unless the caller handles them.
std::string cp950ToUtf8(std::string_view big5);

// UTF-8 to Big5 for files and the wire; nothing when a character has no Big5 code.
std::optional<std::string> utf8ToCp950(std::string_view utf8);

// For literals known to be in Big5. A character without a Big5 code becomes '?', so the
// result is Big5 whatever the input; operator text goes through utf8ToCp950 instead.
std::string big5(std::string_view utf8);

// True when the system converts between UTF-8 and Big5; every program checks this first.
bool cp950Works();

namespace texts {
inline constexpr const char* Cp950Missing =
    "系統無法轉換 Big5 (CP950) 文字，程式無法正確處理中文，已停止。";
} // namespace texts

} // namespace led

namespace led {

// A screen text for reports: glyph references shown as {圖n}, the rest as cp950ToUtf8.
std::string textForDisplay(std::string_view big5);

} // namespace led
