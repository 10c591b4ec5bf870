#include "sign/StreamAssembler.h"

#include "core/protocol/Decoder.h"
#include "core/protocol/Frames.h"

namespace led {
namespace {

bool closesTransmission(const Frame& f)
{
    switch (f.kind) {
    case Frame::Kind::Bright:
        return f.bright && f.bright->etxOk;
    case Frame::Kind::Unknown:
        return false;
    case Frame::Kind::Command:
        break;
    }
    switch (f.code) {
    case CmdEnd:
        return true;
    case CmdInsert:
        return f.insert && f.insert->terminated;
    case CmdNewsCount:
        return f.payload.size() == 2;
    case CmdNewsData:
        return f.payload.size() >= 2 && f.payload.ends_with(std::string_view("\0\0", 2));
    default:
        return false;
    }
}

bool closingCode(std::uint8_t code)
{
    return code == CmdEnd || code == CmdInsert || code == CmdNewsCount || code == CmdNewsData;
}

constexpr std::string_view BrightTag{"\x02"
                                     "BRIGHT",
                                     7};
// A closing frame's start that began in an earlier piece is found by looking this far back.
constexpr std::size_t LookBack = BrightTag.size() - 1;

// Where the last start of a closing frame lies at or after from: FF, one of the closing
// codes and its complement, or the BRIGHT tag.
std::optional<std::size_t> lastCloserStart(std::string_view bytes, std::size_t from)
{
    std::optional<std::size_t> found;
    for (std::size_t q = from; q < bytes.size(); ++q) {
        const auto b = static_cast<std::uint8_t>(bytes[q]);
        if (b == 0xFF && q + 2 < bytes.size()) {
            const auto code = static_cast<std::uint8_t>(bytes[q + 1]);
            if (closingCode(code) && static_cast<std::uint8_t>(bytes[q + 2]) == (code ^ 0xFF))
                found = q;
        } else if (b == 0x02 && bytes.substr(q, BrightTag.size()) == BrightTag) {
            found = q;
        }
    }
    return found;
}

// Closing frames end in one of these bytes: 0B (end frame), 00 (insert and news item),
// 03 (ETX); only a news count ends in its count. A piece without them completes nothing.
bool mayClose(std::string_view piece)
{
    return piece.find_first_of(std::string_view("\x0B\x00\x03", 3)) != std::string_view::npos;
}

// How far the decoder looks past a byte to decide what it is (a screen's text, a unit list,
// a BRIGHT body). What ends further than this before the last byte received cannot change
// when more bytes come; nearer the end it may, as a frame cut short reads differently.
constexpr std::size_t DecoderLookAhead = 4096;

struct Scan
{
    std::size_t end = 0;      // of the complete part
    std::size_t resume = 0;   // start of the first transmission that may still change
    std::size_t openFrom = 0; // start of the first frame (or header) that may still change
};

Scan scan(TransmissionReader& reader, std::size_t from, std::size_t size)
{
    const std::size_t firm = size > DecoderLookAhead ? size - DecoderLookAhead : 0;
    Scan s{0, from, from};
    bool open = false;
    while (const auto t = reader.next()) {
        for (const Frame& f : t->frames)
            if (closesTransmission(f))
                s.end = f.offset + f.raw.size();
        if (!t->frames.empty() && closesTransmission(t->frames.back()))
            s.end = t->offset + t->length; // with its CR LF
        if (open || t->offset + t->length <= firm)
            continue;
        open = true;
        s.resume = s.openFrom = t->offset;
        const std::size_t headEnd =
            t->offset + (t->preamble ? 30 : 0) + (t->header ? t->header->raw.size() : 0);
        if (headEnd > firm)
            continue;
        s.openFrom = t->offset + t->length;
        for (const Frame& f : t->frames)
            if (f.offset + f.raw.size() > firm) {
                s.openFrom = f.offset;
                break;
            }
    }
    if (!open)
        s.resume = s.openFrom = size;
    return s;
}

} // namespace

std::size_t completeLength(std::string_view bytes)
{
    TransmissionReader reader(bytes);
    return scan(reader, 0, bytes.size()).end;
}

Bytes StreamAssembler::feed(std::string_view piece)
{
    m_buffer += piece;
    if (m_buffer.size() >= HoldLimit)
        return flush();
    if (auto c = lastCloserStart(m_buffer, m_scanned > LookBack ? m_scanned - LookBack : 0))
        m_closer = c;
    m_scanned = m_buffer.size();
    // Only a closing frame that is not settled yet can complete anything.
    const bool countOpen = m_closer && *m_closer + 1 < m_buffer.size() &&
                           static_cast<std::uint8_t>(m_buffer[*m_closer + 1]) == CmdNewsCount;
    if (!(mayClose(piece) || countOpen) || !m_closer || *m_closer < m_openFrame)
        return {};

    // What was settled before is not decoded again.
    Scan s;
    if (m_resume == 0) {
        TransmissionReader reader(m_buffer);
        s = scan(reader, 0, m_buffer.size());
    } else {
        TransmissionReader reader(m_buffer, m_resume);
        s = scan(reader, m_resume, m_buffer.size());
    }
    m_decoded += m_buffer.size() - m_resume;

    Bytes done = m_buffer.substr(0, s.end);
    m_buffer.erase(0, s.end);
    m_scanned -= s.end;
    if (m_closer)
        m_closer = *m_closer >= s.end ? std::optional(*m_closer - s.end) : std::nullopt;
    if (s.end > s.resume) {
        // What is left began inside a transmission that was handed out: it is read afresh.
        m_resume = m_openFrame = 0;
    } else {
        m_resume = s.resume - s.end;
        m_openFrame = s.openFrom - s.end;
    }
    return done;
}

Bytes StreamAssembler::flush()
{
    Bytes out;
    out.swap(m_buffer);
    reset();
    return out;
}

void StreamAssembler::reset()
{
    m_resume = m_openFrame = m_scanned = 0;
    m_closer.reset();
}

} // namespace led
