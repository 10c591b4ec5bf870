#include "sign/Sign.h"

#include "core/document/FileIO.h"
#include "core/protocol/ControlCommands.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>

namespace led {
namespace {

// Noise on a line leaves the state file alone; its counts reach the file with the next
// change.
TEST(Sign, StateFileIsWrittenWhenTheStateChanged)
{
    test::ensureQtApp();
    test::TempDir dir;
    const auto path = dir / "sign.json";
    Sign::Options o;
    o.statePath = QString::fromStdString(path.string());
    o.clock = [] { return LocalDateTime{}; };
    Sign sign{SignModel{}, o};
    ASSERT_TRUE(sign.writeState());
    std::filesystem::remove(path);

    TSystemparameter s;
    s.colorSet = 2;
    TSystemparameter other = s;
    s.machine[0] = 1;
    other.machine[7] = 1;
    LineAddressing line;
    const Bytes noise[] = {
        Bytes("\xFF\x18\xE7\x01\x00\x01\x55\x55", 8), // unknown bytes for this sign
        Bytes("\x55\xAA\x0D\x0A", 4),                 // no header at all
        powerTransmission(other, false),              // for another sign
    };
    for (int round = 0; round < 100; ++round)
        for (const Bytes& b : noise)
            sign.take(b, line);
    EXPECT_FALSE(std::filesystem::exists(path));

    sign.take(powerTransmission(s, false), line);
    const auto text = readFileBytes(path);
    ASSERT_TRUE(text);
    const QJsonObject state =
        QJsonDocument::fromJson(QByteArray(text->data(), static_cast<qsizetype>(text->size())))
            .object();
    EXPECT_FALSE(state[QStringLiteral("power")].toBool(true));
    EXPECT_EQ(state[QStringLiteral("counters")][QStringLiteral("transmissions")].toInt(), 301);
}

} // namespace
} // namespace led
