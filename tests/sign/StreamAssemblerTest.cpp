#include "sign/StreamAssembler.h"

#include "core/document/GlyphTable.h"
#include "core/protocol/Bright.h"
#include "core/protocol/ControlCommands.h"
#include "core/protocol/Frames.h"
#include "core/protocol/InsertFrames.h"
#include "core/protocol/UploadEncoder.h"
#include "core/text/Cp950.h"

#include <gtest/gtest.h>

#include <random>

namespace led {
namespace {

TSystemparameter colourSign()
{
    TSystemparameter s;
    s.colorSet = 2;
    return s;
}

Bytes uploadWithGlyphs()
{
    TSystemparameter s = colourSign();
    Document doc;
    doc.content(1) = {"AB", "\x41\x41"};
    UploadOptions o;
    o.glyphs = true;
    return encodeScreens(doc, s, GlyphTable{}, 0, 0, o).bytes;
}

// Each stream ends in a frame that closes it, so fed a byte at a time it comes out in
// pieces that each end where a transmission (or a closing frame) does.
TEST(StreamAssembler, ByteByByte)
{
    TSystemparameter s = colourSign();
    const Bytes selfTest("\xFF\x18\xE7\x01\x00\x01\xFF\x09\xF6\xFF\xF4\x0B", 12);
    struct Case
    {
        const char* name;
        Bytes stream;
        std::size_t pieces;
        std::size_t held; // bytes after the last closing frame, left for the idle gap
    } cases[] = {
        {"self-test", selfTest, 1, 0},
        {"insert, no end frame", manualInsert(s, 1, 5, big5("插播")), 1, 0},
        {"news count and item", newsCountTransmission(s, 1) + newsItemTransmission(s, 1), 2, 0},
        {"BRIGHT query", brightQuery(), 1, 0},
        {"upload with glyphs: end frames inside", uploadWithGlyphs(), 3, 0},
        {"preamble in front", Bytes(30, '0') + selfTestTransmission(s), 1, 0},
        {"two in a row", timerOffTransmission(s), 2, 0},
        {"network upload: CR LF after the end frame", selfTest + "\r\n", 1, 2},
    };
    for (const auto& c : cases) {
        StreamAssembler a;
        std::vector<Bytes> out;
        for (char b : c.stream)
            if (Bytes piece = a.feed(std::string_view(&b, 1)); !piece.empty())
                out.push_back(piece);
        Bytes joined;
        for (const auto& piece : out)
            joined += piece;
        EXPECT_EQ(joined + a.flush(), c.stream) << c.name;
        EXPECT_EQ(out.size(), c.pieces) << c.name;
        EXPECT_EQ(c.stream.size() - joined.size(), c.held) << c.name;
    }
    // Written in one piece, as the network writer does, the line end goes with it.
    StreamAssembler a;
    EXPECT_EQ(a.feed(selfTest + "\r\n"), selfTest + "\r\n");
}

TEST(StreamAssembler, HoldsWhatIsNotComplete)
{
    TSystemparameter s = colourSign();
    const Bytes open = powerTransmission(s, true);
    StreamAssembler a;
    // Without its end frame the power frame waits for the idle gap.
    EXPECT_EQ(a.feed(std::string_view(open).substr(0, open.size() - 3)), "");
    EXPECT_EQ(a.feed(std::string_view(open).substr(open.size() - 3, 2)), "");
    EXPECT_EQ(a.held(), open.size() - 1);
    EXPECT_EQ(a.feed(std::string_view(open).substr(open.size() - 1)), open);

    // A transmission cut short, then the next one whole: both come out together.
    const Bytes cut = open.substr(0, 8);
    EXPECT_EQ(a.feed(cut), "");
    EXPECT_EQ(a.feed(open), cut + open);

    EXPECT_EQ(a.feed(cut), "");
    EXPECT_EQ(a.flush(), cut);
    EXPECT_TRUE(a.empty());
}

// Held bytes are not decoded again for every piece: the work stays in proportion to what
// arrives, and what comes out is the same as ever.
TEST(StreamAssembler, WorkFollowsWhatArrives)
{
    const Bytes selfTest("\xFF\x18\xE7\x01\x00\x01\xFF\x09\xF6\xFF\xF4\x0B", 12);
    TSystemparameter s = colourSign();
    Document doc;
    for (int i = 1; i <= 254; ++i)
        doc.content(i) = {"ABCDEFGHIJ", Bytes(10, '\x05')};
    const Bytes upload = encodeScreens(doc, s, GlyphTable{}, 0, 253, {}).bytes;
    constexpr std::size_t Size = 256 * 1024, Piece = 1024;
    auto noise = [](bool tagged) {
        Bytes b;
        std::uint32_t x = 12345;
        while (b.size() < Size) {
            // Every piece holds a BRIGHT tag that opens a transmission but closes nothing.
            if (tagged && b.size() % Piece == 0)
                b += "\x02"
                     "BRIGHT";
            x = x * 1103515245u + 12345u;
            b += static_cast<char>(x >> 24);
        }
        return b;
    };
    // One text frame of many screens, its end frame only at the very end.
    Bytes screens = upload.substr(0, upload.find("\xFF\xF4\x0B"));
    const Bytes blocks = screens.substr(14);
    while (screens.size() < Size)
        screens += blocks;
    const struct
    {
        const char* name;
        Bytes stream;
    } cases[] = {
        {"noise, then a transmission", noise(false) + selfTest},
        {"unclosed BRIGHT transmissions", noise(true) + selfTest},
        {"one long upload", screens + "\xFF\xF4\x0B"},
    };
    for (const auto& c : cases) {
        StreamAssembler a;
        Bytes out;
        for (std::size_t at = 0; at < c.stream.size(); at += Piece)
            out += a.feed(std::string_view(c.stream).substr(at, Piece));
        EXPECT_EQ(out, c.stream) << c.name;
        EXPECT_TRUE(a.empty()) << c.name;
        // Decoding the held bytes for each piece would be some 128 times the stream.
        EXPECT_LE(a.decodedBytes(), 8 * c.stream.size()) << c.name;
    }
}

// However a long mixed stream is cut, the pieces are those that decoding everything held
// at each arrival gives.
TEST(StreamAssembler, SparedDecodingChangesNothing)
{
    TSystemparameter s = colourSign();
    const Bytes parts[] = {
        selfTestTransmission(s),
        brightQuery(),
        Bytes(30, '0'),
        newsCountTransmission(s, 2),
        manualInsert(s, 1, 5, big5("插播")),
        "\r\n",
    };
    const Bytes alphabet("\xFF\x18\xE7\x00\x01\x02\x03\xF4\x0B\x30\x41\x20\x0D\x0A\x07\xF8\x40\xBF",
                         18);
    std::mt19937 rng(20261213);
    for (int round = 0; round < 60; ++round) {
        Bytes stream;
        const std::size_t size = 4000 + rng() % 16000; // past the decoder's look-ahead
        while (stream.size() < size) {
            if (rng() % 3 == 0) {
                stream += parts[rng() % std::size(parts)];
                continue;
            }
            for (std::size_t n = rng() % 600; n > 0; --n)
                stream += rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng());
        }
        StreamAssembler a;
        Bytes held;
        std::vector<Bytes> got, want;
        for (std::size_t at = 0; at < stream.size();) {
            const auto piece =
                std::string_view(stream).substr(at, 1 + rng() % (rng() % 2 ? 8 : 2000));
            at += piece.size();
            if (Bytes out = a.feed(piece); !out.empty())
                got.push_back(std::move(out));
            held += piece;
            if (const std::size_t end = completeLength(held)) {
                want.push_back(held.substr(0, end));
                held.erase(0, end);
            }
        }
        ASSERT_EQ(got, want) << "round " << round;
    }
}

TEST(StreamAssembler, NoiseIsNotHeldForever)
{
    StreamAssembler a;
    const Bytes noise(64 * 1024, '\x55');
    std::size_t out = 0;
    for (std::size_t sent = 0; sent <= StreamAssembler::HoldLimit; sent += noise.size())
        out += a.feed(noise).size();
    EXPECT_GT(out, 0u);
    EXPECT_LT(a.held(), StreamAssembler::HoldLimit);
}

} // namespace
} // namespace led
