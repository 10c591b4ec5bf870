// The insert window and the phrase book: what reaches the sign, the automatic table's
// timing, the phrases dragged and pasted, and the insert file kept with the project.

#include "AppFixture.h"
#include "app/insert/TformInter.h"
#include "app/insert/Tmeg.h"
#include "core/document/FileIO.h"
#include "core/document/InsertFile.h"
#include "core/protocol/InsertFrames.h"
#include "core/text/Cp950.h"
#include "support/Waits.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace led::test {
namespace {

// A device server on loopback taking whatever the program sends.
struct LoopbackSign
{
    // Listens on a port the system picks (0) and points device row 1 at it over TCP, so every
    // frame the program sends ends up in received.
    LoopbackSign(Workspace& ws)
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        // Takes each pending connection; readyRead appends, so frames split across reads are
        // joined in order.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead,
                                 [this, s] { received += s->readAll(); });
        });
        DeviceRow& row = ws.devices().row(1);
        row.ip = "127.0.0.1";
        row.port = std::to_string(server.serverPort());
        row.send = true;
        ws.settings().port = PortTcpIp;
    }
    bool waitFor(std::size_t bytes)
    {
        // Runs the event loop until at least bytes have arrived, or returns false after
        // slack(3000). The caller compares the content afterwards.
        return waitUntil([&] { return static_cast<std::size_t>(received.size()) >= bytes; },
                         slack(3000));
    }

    QTcpServer server;
    QByteArray received;
};

// Whole file as raw bytes; an empty string when nothing can be read.
std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits on CRLF and drops text after the last CRLF. Example: "a\r\nb\r\n" gives {"a", "b"}, one
// entry per line.
std::vector<std::string> linesOf(const std::string& image)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = image.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(image.substr(start, end - start));
    return lines;
}

// Chinese text arrives committed by the input method.
void typeInto(QWidget* field, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    // Sent straight to the widget, so it does not depend on which widget has the focus.
    QApplication::sendEvent(field, &e);
}

struct InsertFixture
{
    // home is declared before app, so the directory exists before the window uses it and is
    // removed only after the window is gone.
    InsertFixture() : app(home.path())
    {
        runFor(slack(100)); // what start-up left for the event loop
        // Opens the insert window, which stays reachable through insertWindow().
        app.window->findChild<QAction*>(QStringLiteral("SendOtherMessage"))->trigger();
        inter = app.window->insertWindow();
        inter->timer()->stop(); // the test's ticks drive the table
    }
    std::filesystem::path intPath() { return app.workspace.settings().intPath; }

    TempDir home;
    AppWindow app;
    TformInter* inter = nullptr;
};

TEST(InsertWindow, ManualInsertSendsTheSelectedLine)
{
    struct Case
    {
        int line;
        const char* text;
    };
    for (const Case c : {Case{3, "插播"}, Case{1, ""}}) {
        SCOPED_TRACE(c.line);
        InsertFixture f;
        LoopbackSign sign(f.app.workspace);
        ASSERT_TRUE(f.inter->isVisible());
        QLineEdit* line = f.inter->manualLine(c.line);
        // The click selects the line; only the selected line gets the red style.
        QTest::mouseClick(line, Qt::LeftButton);
        typeInto(line, QString::fromUtf8(c.text));
        EXPECT_EQ(f.inter->selectedLine(), c.line);
        EXPECT_TRUE(line->styleSheet().contains(QStringLiteral("#ff0000")));
        EXPECT_FALSE(f.inter->manualLine(c.line == 1 ? 2 : 1)
                         ->styleSheet()
                         .contains(QStringLiteral("#ff0000")));

        f.inter->findChild<QPushButton*>(QStringLiteral("btInsert"))->click();
        const Bytes text = big5(c.text);
        // Frame tail built by hand: fixed header bytes, the line number, a fixed byte, two spaces,
        // the Big5 text, ten spaces and three zero bytes. manualInsert must end with it, so the
        // layout is checked on its own and not only against itself.
        const Bytes frame = "\xFF\x07\xF8" + std::string(1, static_cast<char>(c.line)) + "\x0A" +
                            "  " + text + std::string(10, ' ') + std::string(3, '\0');
        const Bytes expected =
            manualInsert(f.app.workspace.settings(), static_cast<std::uint8_t>(c.line), 10, text);
        ASSERT_TRUE(expected.ends_with(frame));
        // TCP may deliver the data in pieces, so the test waits for the full size before
        // comparing.
        ASSERT_TRUE(sign.waitFor(expected.size()));
        EXPECT_EQ(sign.received.toStdString(), expected);
        // Exactly one notice is shown: the sent message.
        EXPECT_EQ(f.app.dialogs->shown, QStringList{QString::fromUtf8(texts::InsertSent)});
    }
}

TEST(InsertWindow, DoubleClickSendsAndAFailedSendIsNotToldAsSent)
{
    InsertFixture f;
    // Listening and then closing frees a port number that nothing uses now, so the connect is
    // refused.
    QTcpServer closed; // a port nobody listens on
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    DeviceRow& row = f.app.workspace.devices().row(1);
    row.ip = "127.0.0.1";
    row.port = std::to_string(port);
    row.send = true;
    f.app.workspace.settings().port = PortTcpIp;

    QTest::mouseDClick(f.inter->manualLine(5), Qt::LeftButton);
    EXPECT_EQ(f.inter->selectedLine(), 5);
    // Some notice about the failure is shown, but never the sent one.
    EXPECT_FALSE(f.app.dialogs->shown.isEmpty());
    EXPECT_FALSE(f.app.dialogs->shown.contains(QString::fromUtf8(texts::InsertSent)))
        << f.app.dialogs->shown.join(u'\n').toStdString();
}

TEST(InsertWindow, AutomaticRowsFallDueAfterTheIntervalWithRunningSlots)
{
    InsertFixture f;
    LoopbackSign sign(f.app.workspace);
    TformInter& w = *f.inter;
    // An interval of 1 minute, shown as 60 seconds.
    w.intervalField()->setValue(1);
    EXPECT_EQ(w.secondsLabel()->text(), QStringLiteral("=60秒"));
    w.autoTable()->item(0, 2)->setText(QStringLiteral("上列"));
    w.autoTable()->item(1, 2)->setText(QStringLiteral("下列"));
    // Turns rows 0 and 1 on; the label counts the running rows.
    w.rowButton(0)->click();
    w.rowButton(1)->click();
    EXPECT_TRUE(w.rowButton(0)->isChecked());
    EXPECT_EQ(w.runningLabel()->text(), QStringLiteral("自動插播：2 列啟動中"));

    // Sixty ticks bring the counter to 60 with nothing sent: a row falls due only on the tick
    // after the interval.
    for (int t = 1; t <= 60; ++t)
        w.tick();
    EXPECT_EQ(w.autoTable()->item(0, 0)->text(), QStringLiteral("60"));
    // Gives a stray send time to arrive before checking that none came.
    test::runFor(slack(50));
    EXPECT_TRUE(sign.received.isEmpty());

    w.tick(); // the 61st: both rows, the upper one first
    const TSystemparameter& s = f.app.workspace.settings();
    // The first due round uses slots 0 and 1, one for each row, upper row first.
    const Bytes both =
        automaticInsert(s, 0, 10, big5("上列")) + automaticInsert(s, 1, 10, big5("下列"));
    ASSERT_TRUE(sign.waitFor(both.size()));
    EXPECT_EQ(sign.received.toStdString(), both);
    // Sending resets the counter of the row that fell due.
    EXPECT_EQ(w.autoTable()->item(0, 0)->text(), QStringLiteral("0"));

    // The lower row stopped by its counter cell; the upper one goes on through the slots.
    QTest::mouseClick(w.autoTable()->viewport(), Qt::LeftButton, {},
                      w.autoTable()->visualItemRect(w.autoTable()->item(1, 0)).center());
    EXPECT_FALSE(w.rowButton(1)->isChecked());
    std::vector<Bytes> sent;
    // From here sends are captured in memory instead of over TCP; returning true reports success.
    w.setSender([&](const Bytes& b) {
        sent.push_back(b);
        return true;
    });
    // 61 ticks per round over nine rounds gives nine sends, and the slot moves on with each one,
    // wrapping at 10. Example: i = 8 gives (8 + 2) % 10 = 0.
    for (int t = 0; t < 61 * 9; ++t)
        w.tick();
    ASSERT_EQ(sent.size(), 9u);
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i],
                  automaticInsert(s, static_cast<std::uint8_t>((i + 2) % 10), 10, big5("上列")));

    // Closing switches every row off; showing again starts from slot 0.
    w.findChild<QPushButton*>(QStringLiteral("btExit"))->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.automatic().isOn(0));
    EXPECT_FALSE(w.rowButton(0)->isChecked());
    // Showing again restarts the window's timer, so it is stopped once more to keep the ticks in
    // the test's hands.
    f.app.window->findChild<QAction*>(QStringLiteral("sbInsertMessage"))->trigger();
    w.timer()->stop();
    EXPECT_EQ(w.automatic().slot(), 0);
    EXPECT_EQ(w.autoTable()->item(0, 0)->text(), QStringLiteral("0"));
    EXPECT_EQ(w.runningLabel()->text(), QStringLiteral("自動插播：全部關閉"));
}

// A send waits in a local event loop where the timer goes on ticking: a row falling due
// then is sent after the running send, not inside it.
TEST(InsertWindow, TicksDuringASendAreWorkedOffAfterIt)
{
    InsertFixture f;
    TformInter& w = *f.inter;
    w.intervalField()->setValue(1);
    // Row 0 goes on, one tick passes, then row 1 goes on, so row 1's counter trails by one.
    w.rowButton(0)->click();
    w.tick();
    w.rowButton(1)->click(); // due one tick after row 1
    int depth = 0, deepest = 0;
    std::vector<Bytes> sent;
    // The sender ticks from inside the send, as the local event loop would; depth counts sends
    // nested in one another.
    w.setSender([&](const Bytes& b) {
        deepest = std::max(deepest, ++depth);
        sent.push_back(b);
        w.tick();
        --depth;
        return true;
    });
    // Row 0 falls due first. The tick inside its send makes row 1 due, and that send must be
    // queued until the running one returns.
    for (int t = 0; t < 60; ++t)
        w.tick();
    // A depth of 1 means no send was started inside another.
    EXPECT_EQ(deepest, 1);
    const TSystemparameter& s = f.app.workspace.settings();
    EXPECT_EQ(sent,
              (std::vector<Bytes>{automaticInsert(s, 0, 10, ""), automaticInsert(s, 1, 10, "")}));
    // Traced: row 0 resets when sent, then gets the tick inside its own send and the one inside
    // row 1's send, so 2. Row 1 gets only its own inner tick, so 1.
    EXPECT_EQ(w.automatic().counter(0), 2);
    EXPECT_EQ(w.automatic().counter(1), 1);
}

TEST(InsertWindow, SpinFieldsChangeOnlyByTheirArrows)
{
    InsertFixture f;
    QSpinBox* count = f.inter->countField();
    count->setFocus();
    // Typed digits and Backspace leave the value at its default of 10; only the Up arrow changes
    // it, and the change reaches the insert book at once.
    QTest::keyClicks(count, QStringLiteral("5"));
    QTest::keyClick(count, Qt::Key_Backspace);
    EXPECT_EQ(count->value(), 10);
    QTest::keyClick(count, Qt::Key_Up);
    EXPECT_EQ(count->value(), 11);
    EXPECT_EQ(f.app.workspace.insertBook().insertCount, 11);
}

TEST(InsertWindow, PhrasesDropOntoLinesAndRows)
{
    InsertFixture f;
    TformInter& w = *f.inter;
    InsertBook& book = f.app.workspace.insertBook();
    // Sends enter and then drop with the phrase under the program's phrase MIME type, straight to
    // the target widget.
    const auto drop = [](QWidget* target, QPoint at, const Bytes& phrase) {
        QMimeData mime;
        mime.setData(QStringLiteral("application/x-ledcaption-phrase"),
                     QByteArray::fromStdString(phrase));
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };
    typeInto(w.manualLine(2), QStringLiteral("今日"));
    drop(w.manualLine(2), {5, 5}, big5("特價"));
    EXPECT_EQ(w.manualLine(2)->text(), QStringLiteral("今日特價"));
    EXPECT_EQ(book.manual[1], big5("今日特價"));

    // A line never grows past its 50 bytes.
    drop(w.manualLine(2), {5, 5}, std::string(44, 'x'));
    EXPECT_EQ(book.manual[1], big5("今日特價"));
    EXPECT_EQ(f.app.dialogs->shown.size(), 1);

    QTableWidget* table = w.autoTable();
    table->item(2, 2)->setText(QStringLiteral("歡迎"));
    // Dropped on the row's text cell, the phrase is appended and also stored in book.automatic.
    drop(table->viewport(), table->visualItemRect(table->item(2, 2)).center(), big5("光臨"));
    EXPECT_EQ(table->item(2, 2)->text(), QStringLiteral("歡迎光臨"));
    EXPECT_EQ(book.automatic[2], big5("歡迎光臨"));

    // In the edit mode the phrase grids are edited in place.
    QPushButton* edit = w.findChild<QPushButton*>(QStringLiteral("pbPaste"));
    edit->click();
    EXPECT_EQ(edit->text(), QStringLiteral("關閉編輯"));
    // In edit mode a change in the grid reaches the book at once, row 4 to index 4.
    w.dedicatedGrid()->item(4, 1)->setText(QStringLiteral("新片語"));
    EXPECT_EQ(book.dedicated[4], big5("新片語"));
    edit->click();
    EXPECT_EQ(edit->text(), QStringLiteral("編輯片語"));
}

TEST(PhraseBook, PastesIntoTheTargetRowWithImportedAttributes)
{
    InsertFixture f;
    // Closes the insert window so the phrase book opens from the main window.
    f.inter->reject();
    TformMain& main = *f.app.window;
    // Focusing row 2's text makes it the row that phrases are pasted into.
    main.grid().focusText(2);
    main.findChild<QAction*>(QStringLiteral("ToolButton21"))->trigger();
    Tmeg* book = main.phraseBook();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(main.grid().targetRow(), 2);
    // Fifteen phrases per page, numbered from 1.
    EXPECT_EQ(book->numberLabel(15)->text(), QStringLiteral("15"));

    typeInto(book->phraseField(1), QStringLiteral("AB中"));
    // The double-click puts the phrase into row 2 with attribute bytes set by the paste itself,
    // not kept from the row.
    QTest::mouseDClick(book->phraseField(1), Qt::LeftButton);
    const TContect row = main.grid().row(2).content();
    EXPECT_EQ(row.text, big5("AB中"));
    EXPECT_EQ(row.attr, std::string("\x41\x41\x01\x01", 4));

    // Enter is the keyboard's double-click.
    QTest::keyClick(book->phraseField(1), Qt::Key_Return);
    // A second paste appends, so the text is twice as long; the book stays open.
    EXPECT_EQ(main.grid().row(2).content().text.size(), 2 * big5("AB中").size());
    EXPECT_TRUE(book->isVisible());
}

TEST(PhraseBook, EditsSurviveScrollingAndReachTheInsertFile)
{
    InsertFixture f;
    f.inter->reject();
    TformMain& main = *f.app.window;
    main.findChild<QAction*>(QStringLiteral("ToolButton21"))->trigger();
    Tmeg& book = *main.phraseBook();
    typeInto(book.phraseField(3), QStringLiteral("第三"));
    // One page step is 15 phrases, so the first number becomes 16; going back shows the typed edit
    // still there.
    book.scrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(book.numberLabel(1)->text(), QStringLiteral("16"));
    book.scrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(book.phraseField(3)->text(), QStringLiteral("第三"));
    QTest::keyClick(book.phraseField(1), Qt::Key_PageDown);
    EXPECT_EQ(book.numberLabel(1)->text(), QStringLiteral("16"));
    QTest::keyClick(book.phraseField(1), Qt::Key_PageUp);
    EXPECT_EQ(book.phraseField(3)->text(), QStringLiteral("第三"));
    // At the maximum the last field is phrase 300.
    book.scrollBar()->setValue(book.scrollBar()->maximum());
    EXPECT_EQ(book.numberLabel(15)->text(), QStringLiteral("300"));

    book.findChild<QPushButton*>(QStringLiteral("btExit"))->click();
    EXPECT_EQ(book.scrollBar()->value(), 1);
    // The insert file is written when the book is left. The phrase typed in field 3 is at entry
    // 312, and the insert window's common grid shows it in row 2.
    const auto lines = linesOf(readFile(f.intPath()));
    ASSERT_EQ(lines.size(), 711u);
    EXPECT_EQ(lines[312], big5("第三"));
    EXPECT_EQ(f.inter->commonGrid()->item(2, 1)->text(), QStringLiteral("第三"));
}

TEST(InsertWindow, InsertFileRoundTripsThroughTheWindow)
{
    InsertFixture f;
    f.inter->reject();
    InsertBook written;
    for (int i = 0; i < PhraseCount; ++i) {
        written.dedicated[static_cast<std::size_t>(i)] = big5("專用") + std::to_string(i + 1);
        // Only every seventh common phrase is set, so runs of blank lines must survive the round
        // trip.
        written.common[static_cast<std::size_t>(i)] = i % 7 ? "" : big5("常用") + std::to_string(i);
    }
    for (int i = 0; i < ManualLineCount; ++i)
        written.manual[static_cast<std::size_t>(i)] = big5("手動第") + std::to_string(i + 1);
    for (int i = 0; i < AutoRowCount; ++i)
        written.automatic[static_cast<std::size_t>(i)] = i % 3 ? big5("自動") : "";
    written.insertCount = 250;
    const Bytes image = writeInsertImage(written);
    ASSERT_TRUE(writeFileAtomic(f.intPath(), image));

    TformInter& w = *f.inter;
    // Showing the window again reads the file that was just written.
    f.app.window->findChild<QAction*>(QStringLiteral("SendOtherMessage"))->trigger();
    w.timer()->stop();
    EXPECT_EQ(w.countField()->value(), 250);
    EXPECT_EQ(w.manualLine(10)->text(), QStringLiteral("手動第10"));
    EXPECT_FALSE(w.manualLine(10)->isVisible());
    EXPECT_EQ(w.dedicatedGrid()->item(299, 1)->text(), QStringLiteral("專用300"));
    EXPECT_EQ(w.autoTable()->rowCount(), 99);
    w.reject();
    // Closing writes the file back byte for byte as it was read.
    EXPECT_EQ(readFile(f.intPath()), image);

    // An earlier layout of 311 lines: the later sections keep what the window holds.
    std::string old;
    for (int i = 0; i < 310; ++i)
        old += "\r\n";
    old += "7\r\n";
    ASSERT_TRUE(writeFileAtomic(f.intPath(), old));
    f.app.window->findChild<QAction*>(QStringLiteral("SendOtherMessage"))->trigger();
    w.timer()->stop();
    EXPECT_EQ(w.countField()->value(), 7);
    EXPECT_TRUE(w.manualLine(1)->text().isEmpty());
    EXPECT_EQ(w.commonGrid()->item(0, 1)->text(), QStringLiteral("常用0"));
    w.reject();
}

} // namespace
} // namespace led::test
