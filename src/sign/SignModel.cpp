/*
 * Plays the sign's part for decoded transmissions. apply() counts each transmission and lets its
 * address header decide, in the caller's LineAddressing, whether this unit takes the command
 * frames. That decision carries over to headerless transmissions on the same line. Each frame is
 * then routed: unknown frames are rejected, and brightness frames go to applyBright(), whose
 * answers are the only replies returned. Command frames must pass wrongCheckBytes() and
 * frameClean() before applyCommand() records their effect in m_state. receive() is decoding
 * followed by apply().
 */
#include "sign/SignModel.h"

#include "core/protocol/DeviceAnswers.h"
#include "core/protocol/Frames.h"

#include <algorithm>

namespace led {
namespace {

// The schedule table is 9 rows of 16 bytes, and its payload carries one check byte after it.
constexpr std::size_t ScheduleTableSize = 9 * 16;

std::uint8_t byteAt(std::string_view bytes, std::size_t i)
{
    // The cast gives 0–255 rather than a possibly negative char.
    return static_cast<std::uint8_t>(bytes[i]);
}

bool addresses(const AddressHeader& h, int unit)
{
    // A header addresses this unit only when it is complete, its check matches and it lists the
    // unit.
    return h.complete && h.checkOk &&
           std::find(h.units.begin(), h.units.end(), unit) != h.units.end();
}

StoredScreen storedScreen(const ScreenBlock& s)
{
    StoredScreen out;
    out.width = s.width;
    out.stay = s.stay;
    out.entry = s.entry;
    out.split = s.split;
    out.speed = s.speed;
    out.exit = s.exit;
    out.text = s.text;
    out.attributes = s.attributes;
    out.padding = s.padding;
    return out;
}

} // namespace

int wrongCheckBytes(const Frame& f)
{
    // A check byte that never arrived reads as 0 against an expected 0: not counted here.
    int n = 0;
    // Each mismatched check adds 1, so a frame with two damaged screens counts 2.
    for (const auto& s : f.screens)
        n += s.check != s.expectedCheck;
    for (const auto& g : f.glyphs)
        n += g.check != g.expectedCheck;
    if (f.clock)
        n += f.clock->check != f.clock->expectedCheck;
    if (f.bright)
        n += f.bright->check != f.bright->expectedCheck;
    // Address header and FF 04 FB XOR to zero, so the table's check is that of its rows.
    if (f.kind == Frame::Kind::Command && f.code == CmdSchedule &&
        f.payload.size() == ScheduleTableSize + 1)
        n += xorSum(std::string_view(f.payload).substr(0, ScheduleTableSize)) !=
             byteAt(f.payload, ScheduleTableSize);
    return n;
}

bool frameClean(const Frame& f)
{
    // A frame is clean only when its own check passes and neither it nor any of its blocks reports
    // a problem.
    return f.checkOk && f.problems.empty() &&
           std::all_of(f.screens.begin(), f.screens.end(),
                       [](const ScreenBlock& s) { return s.problems.empty(); }) &&
           std::all_of(f.glyphs.begin(), f.glyphs.end(),
                       [](const GlyphBlock& g) { return g.problems.empty(); });
}

std::vector<Bytes> SignModel::receive(std::string_view bytes, const LocalDateTime& hostNow,
                                      LineAddressing& line)
{
    std::vector<Bytes> replies;
    for (const Transmission& t : decodeTransmissions(bytes)) {
        auto more = apply(t, hostNow, line);
        replies.insert(replies.end(), more.begin(), more.end());
    }
    return replies;
}

std::vector<Bytes> SignModel::apply(const Transmission& t, const LocalDateTime& hostNow,
                                    LineAddressing& line)
{
    std::vector<Bytes> replies;
    // This returns before the transmission counter is touched.
    if (!t.header && t.frames.empty())
        return replies; // a lone preamble or line end
    SignCounters& count = m_state.counters;
    ++count.transmissions;

    // The value stays 0 without a header, so a width command then leaves the colour set alone.
    int headerColourSet = 0;
    const bool commands = std::any_of(t.frames.begin(), t.frames.end(), [](const Frame& f) {
        return f.kind == Frame::Kind::Command;
    });
    if (t.header) {
        const AddressHeader& h = *t.header;
        // Every header, even a damaged one, replaces the line's decision, so a header with a bad
        // check stops the frames that follow it.
        line.addressed = addresses(h, m_state.unit);
        headerColourSet = h.colorSet;
        // Each header is counted at most once: incomplete before a bad check, and a bad check
        // before another unit.
        if (!h.complete)
            ++count.rejected;
        else if (!h.checkOk)
            ++count.badChecks;
        else if (!line.addressed)
            ++count.ignored;
    } else if (commands && !line.addressed) {
        ++count.ignored; // no header for it on this line
    }

    for (const Frame& f : t.frames) {
        switch (f.kind) {
        case Frame::Kind::Unknown:
            ++count.rejected;
            break;
        case Frame::Kind::Bright:
            // Brightness frames bypass the address header; applyBright() matches them against the
            // controller's own ID.
            if (f.bright)
                if (auto reply = applyBright(*f.bright))
                    replies.push_back(std::move(*reply));
            break;
        case Frame::Kind::Command:
            // End frames are neither applied nor counted, and unaddressed commands were already
            // counted with their transmission.
            if (!line.addressed || f.code == CmdEnd)
                break;
            if (const int bad = wrongCheckBytes(f)) {
                count.badChecks += bad;
                break;
            }
            if (!frameClean(f)) {
                ++count.rejected;
                break;
            }
            applyCommand(f, headerColourSet, hostNow);
            break;
        }
    }
    return replies;
}

void SignModel::applyCommand(const Frame& f, int headerColourSet, const LocalDateTime& hostNow)
{
    // A clean frame holds its whole payload; the decoder reports any shortfall.
    const std::string_view p = f.payload;
    SignState& s = m_state;
    switch (f.code) {
    case CmdText:
        // In overwrite mode every screen is cleared first. In append mode the stored screens stay,
        // and blocks with a sequence number already present replace them.
        if (!s.append)
            s.screens.clear();
        for (const auto& block : f.screens)
            s.screens[block.sequence] = storedScreen(block);
        break;
    case CmdDateTime:
        // A missing or invalid clock counts as rejected, and the return skips the applied counter.
        if (!f.clock || !applyClock(*f.clock, hostNow)) {
            ++s.counters.rejected;
            return;
        }
        break;
    case CmdGlyphs:
        // A later upload of the same glyph number replaces the earlier code.
        for (const auto& g : f.glyphs)
            s.glyphs[g.number] = g.code;
        break;
    case CmdSchedule:
        s.schedule = f.schedule;
        break;
    case CmdVersion:
        ++s.counters.versionShown;
        break;
    case CmdUnitNumber:
        s.unit = byteAt(p, 0);
        break;
    case CmdInsert:
        if (!f.insert) {
            ++s.counters.rejected;
            return;
        }
        s.lastInsert =
            StoredInsert{f.insert->slot, f.insert->count, f.insert->automatic, f.insert->text};
        ++s.counters.inserts;
        break;
    case CmdReset:
        s.screens.clear();
        s.glyphs.clear();
        break;
    case CmdSelfTest:
        ++s.counters.selfTests;
        break;
    case CmdTimerSwitch:
        // Only the byte value 1 turns the timer on; every other value turns it off.
        s.timer = byteAt(p, 0) == 1;
        break;
    case CmdPower:
        s.power = byteAt(p, 0) == 1;
        break;
    case CmdMode:
        s.append = byteAt(p, 0) == 1;
        break;
    case CmdWidth:
        s.width = byteAt(p, 0);
        // The configuration carries the sign type in its prefix.
        if (headerColourSet == SignColourMono || headerColourSet == SignColourColour)
            s.colourSet = headerColourSet;
        break;
    case CmdBaud:
        s.baudCode = byteAt(p, 0);
        break;
    case CmdNewsCount:
        // A new count starts an empty item list.
        s.news = StoredNews{byteAt(p, 0), {}};
        break;
    case CmdNewsData:
        // Data arriving without a count starts a list with count 0.
        if (!s.news)
            s.news = StoredNews{};
        // The last two bytes are dropped before the item is stored.
        s.news->items.emplace_back(p.substr(0, p.size() - 2));
        break;
    default:
        // Unlisted commands return here without being counted as applied.
        return; // commands this sign does not act on
    }
    // Every case that ends with break reaches this single counter.
    ++s.counters.applied;
}

bool SignModel::applyClock(const ClockData& c, const LocalDateTime& hostNow)
{
    const LocalDateTime at{c.year, c.month, c.day, c.hour, c.minute, c.second, c.weekday};
    // The weekday is checked separately, because only 0–6 (Sunday to Saturday) is accepted.
    if (!c.digitsOk || !at.valid() || c.weekday < 0 || c.weekday > 6)
        return false;
    // The offset is the sign's time minus the host's: a sign at 14:05:39 against a host at
    // 14:05:00 on the same day stores +39.
    m_state.clock = SignClock{at.epochSeconds() - hostNow.epochSeconds(), at.text(), c.weekday};
    return true;
}

std::optional<Bytes> SignModel::applyBright(const BrightFrame& b)
{
    SignCounters& count = m_state.counters;
    BrightnessController& ctl = m_state.brightness;
    // A wrong check byte is counted as a bad check before any other damage is looked at.
    if (b.check != b.expectedCheck) {
        ++count.badChecks;
        return std::nullopt;
    }
    if (!b.checkOk || !b.etxOk) {
        ++count.rejected;
        return std::nullopt;
    }
    // The unit byte is compared as a character with the ID, for example '1'. Replies addressed to
    // other IDs are passed over without counting.
    if (static_cast<char>(b.unit) != ctl.id) {
        if (b.kind != BrightFrame::Kind::Reply)
            ++count.ignored;
        return std::nullopt;
    }
    switch (b.kind) {
    case BrightFrame::Kind::Query:
        ++count.applied;
        // A query is answered with the controller's current mode and level.
        return brightReply(ctl.id, ctl.mode, ctl.level);
    case BrightFrame::Kind::SetLevel:
        // Only '1' (fixed) or '2' (automatic) is accepted, and any other mode is rejected with the
        // level unchanged.
        if (b.mode != '1' && b.mode != '2') {
            ++count.rejected;
            return std::nullopt;
        }
        ctl.mode = static_cast<char>(b.mode);
        ctl.level = b.value;
        ++count.applied;
        return std::nullopt;
    case BrightFrame::Kind::SetBaud:
        // The stored code is one above the frame's value, so value 0 is kept as 1.
        ctl.baudCode = b.value + 1;
        ++count.applied;
        return std::nullopt;
    case BrightFrame::Kind::Reply:
        return std::nullopt; // another controller's answer on the shared line
    case BrightFrame::Kind::Unknown:
        break;
    }
    // Unknown brightness frames end up here as rejected.
    ++count.rejected;
    return std::nullopt;
}

} // namespace led
