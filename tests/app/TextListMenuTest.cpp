#include "AppFixture.h"

#include <QAction>
#include <QFile>

#include <gtest/gtest.h>

namespace led::test {
namespace {

void trigger(TformMain& w, const char* name)
{
    QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
}

// Reading a text list fills the screens and the rows show them at once; saving writes every
// screen's text, an edit still in a row included; a cancelled dialog changes nothing.
TEST(TextListMenu, ReadFillsTheRowsAndSaveWritesEveryScreen)
{
    TempDir home;
    AppWindow app(home.path());
    TformMain& w = *app.window;
    const int width = 2 * app.workspace.settings().signWidth; // bytes a row holds
    ASSERT_GT(width, 2);

    const QString list = app.data(QStringLiteral("in.TXT"));
    QFile in(list);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(QByteArray(width, 'a') + "\r\n" + QByteArray(3, 'b'));
    in.close();

    app.dialogs->files.push_back(std::nullopt);
    trigger(w, "TXT1");
    EXPECT_EQ(w.grid().row(1).text(), app.workspace.document().content(1).text);

    app.dialogs->files.push_back(list);
    trigger(w, "TXT1");
    EXPECT_EQ(app.workspace.document().content(1).text, Bytes(width, 'a'));
    EXPECT_EQ(app.workspace.document().content(2).text, Bytes("bbb"));
    EXPECT_EQ(w.grid().row(2).text(), Bytes("bbb"));
    EXPECT_TRUE(app.dialogs->shown.isEmpty())
        << app.dialogs->shown.join(QLatin1Char('\n')).toStdString();

    // An edit not yet stored from its row still reaches the file.
    w.grid().row(3).typeText("xyz");
    const QString out = app.data(QStringLiteral("out.TXT"));
    app.dialogs->files.push_back(out);
    trigger(w, "TXT2");
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray(width, 'a') + "\r");
    EXPECT_EQ(lines[1], QByteArray("bbb\r"));
    EXPECT_EQ(lines[2], QByteArray("xyz\r"));

    // A file that cannot be read is reported and leaves the screens.
    app.dialogs->files.push_back(app.data(QStringLiteral("missing.TXT")));
    trigger(w, "TXT1");
    EXPECT_EQ(app.dialogs->shown.size(), 1);
    EXPECT_EQ(app.workspace.document().content(2).text, Bytes("bbb"));
}

} // namespace
} // namespace led::test
