#include "core/protocol/Decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto transmissions = led::decodeTransmissions(bytes);
    // Every byte after a data file's head belongs to exactly one transmission, in order.
    std::size_t at = led::dataFileBaud(bytes) ? led::DataFileHeadLength : 0;
    for (const auto& t : transmissions) {
        if (t.offset != at)
            __builtin_trap();
        at += t.length;
    }
    if (at != size)
        __builtin_trap();
    // Read again from where one of them starts, the rest comes out the same.
    if (transmissions.size() > 1) {
        std::size_t k = size % transmissions.size();
        led::TransmissionReader reader(bytes, transmissions[k].offset);
        for (; k < transmissions.size(); ++k) {
            const auto t = reader.next();
            if (!t || t->offset != transmissions[k].offset || t->length != transmissions[k].length)
                __builtin_trap();
        }
        if (reader.next())
            __builtin_trap();
    }
    led::formatListing(transmissions);
    return 0;
}
