#pragma once

#include "core/document/Settings.h"
#include "core/text/Big5.h"

#include <cstdint>
#include <string_view>

namespace led {

namespace texts {
inline constexpr const char* InsertSent = "插播訊息傳送完畢!";
inline constexpr const char* InsertTextHasControls = "插播文字不能含有控制字元 (如換行、Tab)";
} // namespace texts

// Insert frames carry no end frame; their texts (Big5) go out unchanged, whatever length.

// True when an operator's text may go inside a frame. Control bytes (below 0x20) and 0xFF
// would be taken by the sign as frame structure, and no Big5 character holds one.
bool isSafeWireText(std::string_view big5);

// FF 07 F8, the manual line 1–10, the count, 20 20, the text, ten blanks, 00 00 00.
Bytes manualInsertFrame(std::uint8_t line, std::uint8_t count, std::string_view text);
// FF 07 F8, the automatic slot 0–9, the count, 20, the text, fourteen blanks, 00 00 00.
Bytes automaticInsertFrame(std::uint8_t slot, std::uint8_t count, std::string_view text);

// The address header of the current selection followed by the insert frame.
Bytes manualInsert(const TSystemparameter& s, std::uint8_t line, std::uint8_t count,
                   std::string_view text);
Bytes automaticInsert(const TSystemparameter& s, std::uint8_t slot, std::uint8_t count,
                      std::string_view text);

} // namespace led
