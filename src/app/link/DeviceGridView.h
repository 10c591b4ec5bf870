#pragma once

#include <QPixmap>
#include <QTableWidget>

class QCheckBox;
class QPushButton;

namespace led {

class DeviceTable;
class NetLink;

// The device server grid of the TCP/IP dialog and the send dialog: a header row and rows
// 1..100 over a DeviceTable, with the columns "編號", "狀態", "IP", "PORT", "傳輸率", "更改",
// "傳送", "位置". IP, PORT and "位置" are edited in place (at most 20 characters, Big5
// only); every edit and every click of a send box is written into the table at once.
// Rows are numbered 1..100 in every function, as in the table.
class DeviceGridView : public QTableWidget
{
    Q_OBJECT

public:
    explicit DeviceGridView(QWidget* parent = nullptr);

    // The table shown and edited. It must outlive the grid, or be replaced (or nullptr)
    // first; nullptr shows empty rows and takes no edits.
    void setTable(DeviceTable* table);
    // ip.ini keeps the column widths with the rows: taken when the file is read.
    void takeColumnWidths();
    // Shows the table anew after it was changed elsewhere (loaded, searched, tested).
    void refresh();
    // The same for one row (1..100), after only its status or cells changed.
    void refreshRow(int row);

    // The row's "設定" button and send box (row 1..100).
    QPushButton* setupButton(int row) const;
    QCheckBox* sendBox(int row) const;
    // The status picture the row shows: 1 connection test passed, 0 not.
    int statusPicture(int row) const;
    // The picture's lamp, painted once and shared by every row.
    static const QPixmap& statusPixmap(int picture);

    // "連線測試": connects to every row's IP and PORT in turn, each within timeoutMs, and
    // sets the row's picture as its try ends; an empty IP gives 0 without a try. The
    // window keeps painting meanwhile. False (nothing tried) while the link is busy or a
    // test already runs; a test ended by stopConnectionTest() leaves the untried rows as
    // they were.
    bool runConnectionTest(NetLink& link, int timeoutMs);
    bool isTesting() const { return m_testLink != nullptr; }
    void stopConnectionTest();

    // Enables or disables the "設定" buttons and send boxes together with the cells, for
    // the time a search, test or upload runs.
    void setRowsEnabled(bool enabled);

signals:
    // The "設定" button of a row was clicked.
    void setupRequested(int row);
    // A send box was clicked; the table's send flag already follows it.
    void sendToggled(int row, bool on);
    // An IP, PORT or "位置" cell was edited; the table already holds the new text.
    void cellEdited(int row, int column);
    // The connection test is about to try row (1..100).
    void testingRow(int row);

private:
    void onItemChanged(QTableWidgetItem* item);

    DeviceTable* m_table = nullptr;
    NetLink* m_testLink = nullptr;
    bool m_showing = false; // refresh writes items: not an edit
};

} // namespace led
