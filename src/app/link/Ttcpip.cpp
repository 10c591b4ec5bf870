/*
 * Runs the TCP/IP set-up dialog, whose grid edits the dialog's own DeviceTable through a pointer
 * to m_table, with a spin box for the reply timeout, a status line with a progress bar and four
 * buttons. Each non-spontaneous show reloads the table from the workspace's table path and keeps
 * the status pictures found before. The search, the connection test, a row's set-up page and the
 * countdown before a new search each count as busy, and the button handlers return early while any
 * of them is busy. Each one disables the buttons and enables them again when it ends. Only "確定"
 * copies the table and the timeout into the workspace and saves the file; cancel and escape stop
 * running work first.
 */
#include "app/link/Ttcpip.h"

#include "app/Workspace.h"
#include "app/link/DeviceGridView.h"
#include "app/link/TFrm_web.h"
#include "core/protocol/DeviceServer.h"
#include "core/text/Cp950.h"
#include "qtsupport/Texts.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkInterface>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace led {

namespace {

// Seconds counted down after a device server's page closes, before the search runs again. Each
// tick lasts 1000 ms times m_timeScale, so at a scale of 0.01 the five ticks take 10 ms each.
constexpr int CountdownSeconds = 5;

QPushButton* button(const char* text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(u8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so Enter would press whichever of them has
    // focus; turning this off keeps Enter from starting a search or test by accident.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Returns nothing only when Qt lists no address at all. A machine with only IPv6 addresses gets an
// empty vector, not nothing.
std::optional<std::vector<std::string>> localIPv4Addresses()
{
    std::vector<std::string> own;
    const QList<QHostAddress> all = QNetworkInterface::allAddresses();
    if (all.isEmpty())
        return std::nullopt;
    for (const QHostAddress& a : all)
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            own.push_back(a.toString().toStdString());
    return own;
}

// m_ownAddresses starts as localIPv4Addresses, and setOwnAddresses can replace it. The countdown
// timer is a member with this dialog as its parent.
Ttcpip::Ttcpip(Workspace& workspace, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_deviceSearch(workspace.net()),
      m_ownAddresses(&localIPv4Addresses), m_countdown(this)
{
    setObjectName(QStringLiteral("Ttcpip"));
    setWindowTitle(u8("TCP/IP設定"));

    m_addressGroup = new QGroupBox(u8("IP位置"), this);
    m_addressGroup->setObjectName(QStringLiteral("GroupBox1"));
    // The filter catches double-clicks on the address group, which show or hide the timeout group.
    m_addressGroup->installEventFilter(this);
    m_grid = new DeviceGridView(m_addressGroup);
    m_grid->setTable(&m_table);
    auto* groupLayout = new QVBoxLayout(m_addressGroup);
    groupLayout->addWidget(m_grid);

    m_timeoutGroup = new QGroupBox(this);
    m_timeoutGroup->setObjectName(QStringLiteral("GroupBox2"));
    m_timeout = new QSpinBox(m_timeoutGroup);
    m_timeout->setObjectName(QStringLiteral("SpinEdit1"));
    m_timeout->setRange(MinConnectTimeoutMs, MaxConnectTimeoutMs);
    m_timeout->setSingleStep(100);
    m_timeout->setValue(DefaultConnectTimeoutMs);
    auto* timeoutLayout = new QHBoxLayout(m_timeoutGroup);
    timeoutLayout->addWidget(new QLabel(u8("IP回傳間距msec"), m_timeoutGroup));
    timeoutLayout->addWidget(m_timeout);
    timeoutLayout->addStretch(1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbSearch"));
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(160);
    // Showing the bar must not move the rows and buttons.
    QSizePolicy keep = m_progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keep);
    m_progress->hide();
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_progress);

    m_search = button("自動搜尋", "BitBtn4", this);
    m_test = button("連線測試", "BitBtn1", this);
    m_ok = button("確定", "BitBtn3", this);
    m_cancel = button("取消", "BitBtn2", this);
    connect(m_search, &QPushButton::clicked, this, &Ttcpip::BitBtn4Click);
    connect(m_test, &QPushButton::clicked, this, &Ttcpip::BitBtn1Click);
    connect(m_ok, &QPushButton::clicked, this, &Ttcpip::BitBtn3Click);
    connect(m_cancel, &QPushButton::clicked, this, &Ttcpip::BitBtn2Click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_search);
    buttons->addWidget(m_test);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_addressGroup, 1);
    layout->addWidget(m_timeoutGroup);
    layout->addLayout(statusRow);
    layout->addLayout(buttons);
    resize(720, 560);

    // The toggle is written straight into the workspace's device list, so it holds even when the
    // dialog is cancelled.
    connect(m_grid, &DeviceGridView::sendToggled, this,
            [this](int row, bool on) { m_ws.devices().row(row).send = on; });
    connect(m_grid, &DeviceGridView::setupRequested, this, &Ttcpip::StringGrid1ButtonClick);
    // The bar's range during a test is 0..DeviceRowCount, so the row number doubles as the
    // progress value.
    connect(m_grid, &DeviceGridView::testingRow, this, [this](int row) {
        m_status->setText(u8(texts::Testing).arg(row));
        m_progress->setValue(row);
    });

    // The search fills m_table, the table the grid was given, so a refresh is enough to show new
    // rows.
    connect(&m_deviceSearch, &DeviceSearch::tableChanged, m_grid, &DeviceGridView::refresh);
    connect(&m_deviceSearch, &DeviceSearch::progress, this,
            [this](int tick, int) { m_progress->setValue(tick); });
    // Both a normal end and a stop lead to onSearchFinished, so the buttons come back either way.
    connect(&m_deviceSearch, &DeviceSearch::finished, this, &Ttcpip::onSearchFinished);
    connect(&m_deviceSearch, &DeviceSearch::stopped, this, &Ttcpip::onSearchFinished);

    connect(&m_countdown, &QTimer::timeout, this, &Ttcpip::countdownTick);
}

Ttcpip::~Ttcpip()
{
    // The search's signals are cut first, so a stopped signal sent while stopWork stops the search
    // cannot reach onSearchFinished in a dialog being destroyed.
    disconnect(&m_deviceSearch, nullptr, this, nullptr);
    stopWork();
}

bool Ttcpip::isBusy() const
{
    // The page counts as busy while the QPointer still points at it; it turns null when the
    // self-deleting page is destroyed.
    return m_deviceSearch.isRunning() || m_grid->isTesting() || m_countdown.isActive() || m_web;
}

void Ttcpip::showEvent(QShowEvent* e)
{
    // Spontaneous shows come from the window system, for example on restoring a minimised window.
    // They do not reload the table, so unsaved edits stay.
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

void Ttcpip::FormShow()
{
    // The pictures are no part of the file: what the last test found stays shown.
    const DeviceTable before = m_table;
    std::string problem;
    m_table = DeviceTable::load(m_ws.deviceTablePath(), &problem);
    // Besides restoring the pictures, this copies the file's send boxes into the workspace's list,
    // so the program's list matches the file on each show.
    for (int r = 1; r <= DeviceRowCount; ++r) {
        m_table.row(r).status = before.row(r).status;
        m_ws.devices().row(r).send = m_table.row(r).send;
    }
    m_grid->takeColumnWidths();
    m_grid->refresh();
    m_timeout->setValue(connectTimeoutMs(m_ws.settings()));
    m_status->clear();
    // The message is posted with a zero delay, so the message box opens after the show has
    // finished rather than inside the show event.
    if (!problem.empty()) {
        const QString text = QString::fromStdString(problem);
        QTimer::singleShot(0, this, [this, text] { m_ws.dialogs().inform(this, text); });
    }
}

void Ttcpip::setButtonsEnabled(bool enabled)
{
    for (QPushButton* b : {m_search, m_test, m_ok, m_cancel})
        b->setEnabled(enabled);
    m_grid->setRowsEnabled(enabled);
}

void Ttcpip::BitBtn4Click()
{
    if (isBusy())
        return;
    setButtonsEnabled(false);
    m_status->setText(u8(texts::Searching));
    // The search's progress signal supplies the tick within 0..SearchPollTicks.
    m_progress->setRange(0, SearchPollTicks);
    m_progress->setValue(0);
    m_progress->show();
    m_deviceSearch.setTarget(m_ws.searchAddress(), m_ws.searchPort());
    // When the search refuses to start, onSearchFinished runs at once, which brings the buttons
    // back and reports.
    if (!m_deviceSearch.start(&m_table, m_timeout->value()))
        onSearchFinished();
}

void Ttcpip::onSearchFinished()
{
    m_grid->refresh();
    m_progress->hide();
    setButtonsEnabled(true);
    // This counts every row with an address, including rows loaded from the file, not only the
    // rows this search found.
    int found = 0;
    for (int r = 1; r <= DeviceRowCount; ++r)
        if (!m_table.row(r).ip.empty())
            ++found;
    QString text = u8(texts::SearchFound).arg(found);
    // Any network error text replaces the found count in the message.
    if (!m_deviceSearch.errorString().isEmpty())
        text = u8(texts::SearchProblem) + m_deviceSearch.errorString();
    m_status->setText(text);
    emit searchFinished();
}

void Ttcpip::BitBtn1Click()
{
    if (isBusy())
        return;
    setButtonsEnabled(false);
    m_progress->setRange(0, DeviceRowCount);
    m_progress->setValue(0);
    m_progress->show();
    // The results are read right after the call, so the test runs to its end inside the call. The
    // guard stops the code from touching the widgets if the dialog was deleted in the meantime.
    QPointer<Ttcpip> self(this);
    const bool ran = m_grid->runConnectionTest(m_ws.net(), m_timeout->value());
    if (!self)
        return;
    m_progress->hide();
    setButtonsEnabled(true);
    if (!ran) {
        m_status->setText(u8(texts::LinkInUse));
        return;
    }
    int reached = 0;
    // Status picture 1 counts as reachable; the test writes these into m_table through the grid's
    // table pointer.
    for (int r = 1; r <= DeviceRowCount; ++r)
        reached += m_table.row(r).status == 1 ? 1 : 0;
    m_status->setText(u8(texts::TestDone).arg(reached));
}

void Ttcpip::BitBtn3Click()
{
    if (isBusy())
        return;
    // The workspace takes the table and the timeout before the file is written, so both hold even
    // when the save fails.
    m_ws.devices() = m_table;
    setConnectTimeout(m_ws.settings(), m_timeout->value());
    const FileResult saved = m_table.save(m_ws.deviceTablePath());
    if (!saved) {
        // The table stays in the program; the operator may try again or leave.
        m_ws.dialogs().inform(this, u8(texts::DeviceTableSaveFailed) + QStringLiteral("：") +
                                        QString::fromStdString(saved.error));
        return;
    }
    accept();
}

void Ttcpip::BitBtn2Click()
{
    reject();
}

void Ttcpip::reject()
{
    // Running work ends before the dialog hides, so no search or test goes on updating a hidden
    // window.
    stopWork();
    QDialog::reject();
}

void Ttcpip::stopWork()
{
    if (m_web) {
        // The page's signals are cut before it closes, so its finished signal does not start the
        // countdown and the search.
        disconnect(m_web, nullptr, this, nullptr);
        m_web->close();
    }
    // countdownTick will not run again, so the caption and the buttons it would have restored are
    // restored here.
    if (m_countdown.isActive()) {
        m_countdown.stop();
        setSearchingCaption(false);
        setButtonsEnabled(true);
    }
    // Both stops are requested even when nothing runs.
    m_deviceSearch.requestStop();
    m_grid->stopConnectionTest();
}

bool Ttcpip::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_addressGroup && e->type() == QEvent::MouseButtonDblClick) {
        m_timeoutGroup->setVisible(!m_timeoutGroup->isVisible());
        // Returning true consumes the double-click, so the group sees nothing of it.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void Ttcpip::StringGrid1ButtonClick(int row)
{
    if (isBusy() || row < 1 || row > DeviceRowCount)
        return;
    const std::string ip = m_table.row(row).ip;
    // Nothing when no address provider is set or when the provider cannot list the addresses.
    const auto own = m_ownAddresses ? m_ownAddresses() : std::nullopt;
    if (!own) {
        m_ws.dialogs().inform(this, u8(texts::AddressGroupFailed));
        return;
    }
    if (!sameAddressGroup(ip, *own)) {
        m_ws.dialogs().inform(this, u8(texts::DifferentAddressGroup));
        return;
    }
    auto* web = new TFrm_web(m_ws.dialogs(), this);
    // The page deletes itself when it closes, and m_web then turns null, which ends the busy
    // state.
    web->setAttribute(Qt::WA_DeleteOnClose);
    // Table strings go through cp950ToUtf8 before they become a QString.
    web->setAddress(QString::fromStdString(cp950ToUtf8(ip)));
    m_web = web;
    connect(web, &QDialog::finished, this, &Ttcpip::onWebClosed);
    // Modal, but shown without a nested loop, so the caller and the tests go on.
    web->setModal(true);
    web->show();
}

void Ttcpip::onWebClosed()
{
    // The device server restarts with its new settings; give it time before searching.
    m_web = nullptr;
    setButtonsEnabled(false);
    setSearchingCaption(true);
    m_countdownLeft = CountdownSeconds;
    m_status->setText(u8(texts::SearchAgainIn).arg(m_countdownLeft));
    // The interval is 1000 ms times the scale, rounded, and at least 1 ms. For example, a scale of
    // 0.25 gives 250 ms, and 0.0001 gives 0.1, which rounds to 0 and is raised to 1.
    m_countdown.setInterval(std::max(1, int(std::lround(1000 * m_timeScale))));
    m_countdown.start();
}

void Ttcpip::countdownTick()
{
    // Starting from 5, ticks one to four show 4, 3, 2 and 1; the fifth reaches 0 and starts the
    // search.
    --m_countdownLeft;
    if (m_countdownLeft > 0) {
        m_status->setText(u8(texts::SearchAgainIn).arg(m_countdownLeft));
        return;
    }
    // The countdown is stopped before BitBtn4Click, because an active countdown counts as busy and
    // BitBtn4Click would otherwise return at once.
    m_countdown.stop();
    setSearchingCaption(false);
    setButtonsEnabled(true);
    BitBtn4Click();
}

void Ttcpip::setSearchingCaption(bool searching)
{
    m_addressGroup->setTitle(u8(searching ? texts::SearchingAgain : "IP位置"));
    // A red title marks the wait; an empty style sheet restores the normal look.
    m_addressGroup->setStyleSheet(searching ? QStringLiteral("QGroupBox::title { color: red; }")
                                            : QString());
}

} // namespace led
