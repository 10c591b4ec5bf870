#include "AppFixture.h"

#include "app/link/DeviceGridView.h"
#include "core/text/Cp950.h"
#include "support/Waits.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace led::test {
namespace {

QString shown(const DeviceGridView& grid, int row, int column)
{
    return grid.item(row - 1, column)->text();
}

TEST(DeviceGrid, ShowsTheTableAndWritesEditsAndSendBoxesIntoItAtOnce)
{
    ensureWidgetsApp();
    DeviceTable table;
    table.row(2).ip = "192.168.0.5";
    table.row(2).port = "4001";
    table.row(2).serialSettings = "9600,None,8,1";
    table.row(2).place = big5("大門");
    table.row(2).send = true;
    table.row(2).status = 1;
    DeviceGridView grid;
    grid.setTable(&table);

    QStringList headers;
    for (int c = 0; c < DeviceColumnCount; ++c)
        headers << grid.horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QString::fromUtf8("編號 狀態 IP PORT 傳輸率 更改 傳送 位置").split(' '));
    EXPECT_EQ(grid.rowCount(), 100);
    EXPECT_EQ(shown(grid, 100, DevColNumber), QStringLiteral("100"));
    EXPECT_EQ(shown(grid, 2, DevColSerial), QStringLiteral("9600,None,8,1"));
    EXPECT_EQ(shown(grid, 2, DevColPlace), QString::fromUtf8("大門"));
    EXPECT_EQ(grid.statusPicture(2), 1);
    EXPECT_EQ(grid.statusPicture(3), 0);
    EXPECT_TRUE(grid.sendBox(2)->isChecked());
    EXPECT_EQ(grid.setupButton(7)->text(), QString::fromUtf8("設定"));
    EXPECT_EQ(grid.setupButton(7)->size(), QSize(40, 20));
    EXPECT_EQ(grid.setupButton(7)->cursor().shape(), Qt::PointingHandCursor);

    for (int c : {int(DevColNumber), int(DevColStatus), int(DevColSerial)})
        EXPECT_FALSE(grid.item(0, c)->flags() & Qt::ItemIsEditable) << c;

    QSignalSpy toggled(&grid, &DeviceGridView::sendToggled);
    grid.sendBox(5)->click();
    EXPECT_TRUE(table.row(5).send);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.front().at(0).toInt(), 5);

    QSignalSpy edited(&grid, &DeviceGridView::cellEdited);
    grid.item(4, DevColIp)->setText(QStringLiteral("10.0.0.1234567890123456"));
    EXPECT_EQ(table.row(5).ip, "10.0.0.1234567890123"); // 20 characters at most
    grid.item(4, DevColPlace)->setText(QString::fromUtf8("倉庫"));
    EXPECT_EQ(table.row(5).place, big5("倉庫"));
    EXPECT_EQ(edited.count(), 2);

    QSignalSpy setup(&grid, &DeviceGridView::setupRequested);
    grid.setupButton(7)->click();
    ASSERT_EQ(setup.count(), 1);
    EXPECT_EQ(setup.front().at(0).toInt(), 7);
}

TEST(DeviceGrid, ConnectionTestMarksTheRowsThatConnect)
{
    ensureWidgetsApp();
    QTcpServer listening, closed;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QByteArray refusedPort = QByteArray::number(closed.serverPort());
    closed.close();

    DeviceTable table;
    table.row(1).ip = "127.0.0.1";
    table.row(1).port = std::to_string(listening.serverPort());
    table.row(2).status = 1; // empty IP: 0 without a try
    table.row(3).ip = "127.0.0.1";
    table.row(3).port = refusedPort.toStdString();
    table.row(3).status = 1;
    DeviceGridView grid;
    grid.setTable(&table);
    NetLink link;
    ASSERT_TRUE(grid.runConnectionTest(link, slack(2000)));
    EXPECT_EQ(grid.statusPicture(1), 1);
    EXPECT_EQ(grid.statusPicture(2), 0);
    EXPECT_EQ(grid.statusPicture(3), 0);
    EXPECT_EQ(table.row(1).status, 1);
    EXPECT_EQ(table.row(3).status, 0);
}

} // namespace
} // namespace led::test
