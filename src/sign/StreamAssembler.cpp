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

// Every closing frame ends in one of these bytes: 0B (end frame), 00 (insert and news),
// 03 (ETX). A piece without them cannot complete anything.
bool mayClose(std::string_view piece)
{
    return piece.find_first_of(std::string_view("\x0B\x00\x03", 3)) != std::string_view::npos;
}

struct Scan
{
    std::size_t end = 0;       // of the complete part
    std::size_t lastStart = 0; // of the last transmission
    std::size_t lastFrame = 0; // of its last frame
};

Scan scan(TransmissionReader& reader, std::size_t from)
{
    Scan s{0, from, from};
    while (const auto t = reader.next()) {
        for (const Frame& f : t->frames)
            if (closesTransmission(f))
                s.end = f.offset + f.raw.size();
        if (!t->frames.empty() && closesTransmission(t->frames.back()))
            s.end = t->offset + t->length; // with its CR LF
        s.lastStart = t->offset;
        s.lastFrame = t->frames.empty() ? t->offset : t->frames.back().offset;
    }
    return s;
}

} // namespace

std::size_t completeLength(std::string_view bytes)
{
    TransmissionReader reader(bytes);
    return scan(reader, 0).end;
}

Bytes StreamAssembler::feed(std::string_view piece)
{
    m_buffer += piece;
    if (m_buffer.size() >= HoldLimit)
        return flush();
    if (auto c = lastCloserStart(m_buffer, m_scanned > LookBack ? m_scanned - LookBack : 0))
        m_closer = c;
    m_scanned = m_buffer.size();
    // Only a closing frame that is not settled yet (one in the last frame read, or one that
    // came after it) can complete anything.
    if (!mayClose(piece) || !m_closer || *m_closer < m_openFrame)
        return {};

    // Transmissions before the last one read are settled: more bytes cannot change them.
    Scan s;
    if (m_resume == 0) {
        TransmissionReader reader(m_buffer);
        s = scan(reader, 0);
    } else {
        TransmissionReader reader(m_buffer, m_resume);
        s = scan(reader, m_resume);
    }
    m_decoded += m_buffer.size() - m_resume;

    Bytes done = m_buffer.substr(0, s.end);
    m_buffer.erase(0, s.end);
    m_scanned -= s.end;
    if (m_closer)
        m_closer = *m_closer >= s.end ? std::optional(*m_closer - s.end) : std::nullopt;
    if (s.end > s.lastStart) {
        // What is left began inside the last transmission: it is read afresh.
        m_resume = m_openFrame = 0;
    } else {
        m_resume = s.lastStart - s.end;
        m_openFrame = s.lastFrame - s.end;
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
