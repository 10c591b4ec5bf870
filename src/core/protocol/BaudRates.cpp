/*
 * Maps the baud-rate menu tags to rates and status texts, and rates to the one-byte code the sign
 * takes. baudCodeForTag looks the tag up in the table and passes its rate to baudCodeForRate.
 * baudChangeTransmission wraps a code in the colour-set prefix, the checked unit list and a closed
 * baud frame.
 */
#include "core/protocol/BaudRates.h"

#include "core/protocol/Frames.h"

namespace led {

const std::array<BaudRate, BaudIndexCount>& baudTable()
{
    static const std::array<BaudRate, BaudIndexCount> table = {{
        {1, 150, "150BPS"},
        {2, 300, "300BPS"},
        {3, 600, "600BPS"},
        {4, 1200, "1200BPS"},
        {5, 1800, "1800BPS"},
        {6, 2400, "2400BPS"},
        {7, 4800, "4800BPS"},
        {8, 7200, "7200BPS"},
        {9, 9600, "9600BPS"},
        {10, 19200, "19200BPS"},
        {11, 38400, "38400BPS"},
        {12, 57600, "57600BPS"},
        {13, 115200, "115200BPS"},
        {14, 230400, "230400BPS"},
    }};
    return table;
}

const BaudRate& baudEntryForIndex(int index)
{
    // Indices are 1-based, so index 1 reads table[0]. An index of 0 or 15 reads entry 6 instead,
    // which is 2400.
    return baudTable()[(isBaudIndex(index) ? index : DefaultBaudIndex) - 1];
}

int baudRateForIndex(int index)
{
    return baudEntryForIndex(index).baud;
}

bool baudTagSends(int tag)
{
    return baudCodeForTag(tag).has_value();
}

std::optional<std::uint8_t> baudCodeForRate(int baud)
{
    switch (baud) {
    case 1200:
        return 0;
    case 2400:
        return 1;
    case 4800:
        return 2;
    case 9600:
    // Any rate above 4800 that the sign accepts shares code 3. Rates such as 150 or 115200 give
    // nothing, so their tags send no change.
    case 19200:
    case 38400:
        return 3;
    default:
        return std::nullopt;
    }
}

std::optional<std::uint8_t> baudCodeForTag(int tag)
{
    if (!isBaudIndex(tag))
        return std::nullopt;
    // Tag 9 reads table[8], which is 9600, and yields code 3.
    return baudCodeForRate(baudTable()[tag - 1].baud);
}

Bytes baudChangeTransmission(const TSystemparameter& s, std::uint8_t baudCode)
{
    return colorHead(s.colorSet) + unitList(checkedUnits(s)) +
           closedFrame(CmdBaud, Bytes(1, static_cast<char>(baudCode)));
}

} // namespace led
