/*
 * Shows the address of a single-point device server and opens its settings page in the browser. A
 * foldable strip of three painted pictures explains how to wire the server and set it up.
 * setupPicture draws the pictures once, in the constructor; the fold button only shows or hides
 * them. setAddress puts the address into a label. On each non-spontaneous show the dialog
 * maximises itself and, once the event loop runs, FindAddress turns the label into an http URL,
 * asks Dialogs to open it and writes the outcome into the state label. The reopen button calls
 * FindAddress again.
 */
#include "app/link/TFrm_web.h"

#include "app/Dialogs.h"
#include "qtsupport/Texts.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace led {

namespace {

// All three pictures share this size, and the strip's minimum height and the title and note
// positions derive from it.
constexpr QSize PictureSize(380, 240);

void drawBox(QPainter& p, const QRect& r, const QColor& fill, const QString& text)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 6, 6);
    // Text is centred and wrapped inside the box; a newline in the text forces a break.
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void drawTitle(QPainter& p, const QString& text)
{
    QFont bold = p.font();
    bold.setBold(true);
    // The title uses a font one point larger than the painter's. save/restore keeps the bold font
    // and the colour away from later drawing.
    bold.setPointSize(bold.pointSize() + 1);
    p.save();
    p.setFont(bold);
    p.setPen(QColor(20, 40, 120));
    p.drawText(QRect(10, 6, PictureSize.width() - 20, 24), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.restore();
}

// A settings page as the operator meets it: labels on the left, values in fields.
void drawForm(QPainter& p, int top, const QList<QPair<QString, QString>>& fields)
{
    const int rowHeight = 26;
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(245, 245, 245));
    // The grey panel is as tall as the rows plus a margin: for three rows that is 26 * 3 + 8 = 86
    // pixels, starting at top - 6.
    p.drawRect(QRect(20, top - 6, PictureSize.width() - 40, rowHeight * int(fields.size()) + 8));
    int y = top;
    for (const auto& [label, value] : fields) {
        p.setPen(Qt::black);
        p.drawText(QRect(30, y, 145, rowHeight - 4), Qt::AlignVCenter | Qt::AlignLeft, label);
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(90, 90, 90), 1));
        // The field column runs from x 180 to 340, inside the panel's right edge at 20 + 340 =
        // 360.
        const QRect field(180, y, 160, rowHeight - 6);
        p.drawRect(field);
        p.setPen(QColor(0, 0, 160));
        p.drawText(field.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, value);
        y += rowHeight;
    }
}

void drawNote(QPainter& p, const QString& text)
{
    p.setPen(QColor(180, 0, 0));
    // The note fills the bottom strip: y 190 to 234 of the 240-pixel picture.
    p.drawText(QRect(20, PictureSize.height() - 50, PictureSize.width() - 40, 44),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

void drawWiring(QPainter& p)
{
    drawTitle(p, u8("1. 接線"));
    const QRect pc(12, 60, 76, 56), server(142, 60, 84, 56), sign(292, 52, 80, 72);
    drawBox(p, pc, QColor(220, 230, 250), u8("電腦"));
    drawBox(p, server, QColor(250, 240, 200), u8("單點\n伺服器"));
    // The sign: a dark panel with a few lit dots.
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(30, 30, 30));
    p.drawRoundedRect(sign, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 60, 40));
    // Dots sit on an 8 by 5 grid, and cells where x + y is a multiple of 3 stay dark; for example
    // (0,0), (1,2) and (2,1) are left unlit.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 5; ++y)
            if ((x + y) % 3 != 0)
                p.drawEllipse(QPoint(sign.left() + 10 + x * 8, sign.top() + 12 + y * 9), 2, 2);
    p.setPen(Qt::black);
    p.drawText(QRect(sign.left(), sign.bottom() + 4, sign.width(), 20), Qt::AlignCenter,
               u8("字幕機"));

    // Both cables run at the computer box's centre height, y = (60 + 115) / 2 = 87.
    const int y = pc.center().y();
    p.setPen(QPen(QColor(0, 120, 200), 3));
    p.drawLine(pc.right(), y, server.left(), y);
    // The serial side is drawn dashed orange and the network side solid blue, so the two kinds of
    // cable can be told apart.
    p.setPen(QPen(QColor(200, 100, 0), 3, Qt::DashLine));
    p.drawLine(server.right(), y, sign.left(), y);
    p.setPen(Qt::black);
    p.drawText(QRect(pc.right(), y - 24, server.left() - pc.right(), 20), Qt::AlignCenter,
               u8("網路線"));
    p.drawText(QRect(server.right(), y - 24, sign.left() - server.right(), 20), Qt::AlignCenter,
               u8("RS-232"));
    drawNote(p, u8("電腦與單點伺服器接在同一個網路；單點伺服器的串列埠接字幕機。"));
}

void drawAddressSettings(QPainter& p)
{
    drawTitle(p, u8("2. 設定IP位置"));
    // The values are fixed example texts painted into the picture; nothing reads them.
    drawForm(p, 48,
             {{u8("單點伺服器IP"), QStringLiteral("192.168.0.5")},
              {u8("子網路遮罩"), QStringLiteral("255.255.255.0")},
              {u8("你的電腦IP"), QStringLiteral("192.168.0.2")}});
    drawNote(p, u8("IP的前三組數字要與電腦相同 (同群組)，最後一組不可與網路上其他設備重複。"));
}

void drawSerialSettings(QPainter& p)
{
    drawTitle(p, u8("3. 設定傳輸率"));
    drawForm(p, 42,
             {{u8("傳輸率"), QStringLiteral("9600")},
              {u8("同位元"), QStringLiteral("None")},
              {u8("資料位元 / 停止位元"), QStringLiteral("8 / 1")},
              {u8("TCP埠 (PORT)"), QStringLiteral("4001")}});
    drawNote(p, u8("傳輸率要與字幕機相同；設定後按「自動搜尋」，表中的PORT與傳輸率即會更新。"));
}

} // namespace

QPixmap setupPicture(int which)
{
    QPixmap pixmap(PictureSize);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // 0 gives the wiring, 1 the address settings, and any other value the serial settings.
    switch (which) {
    case 0:
        drawWiring(p);
        break;
    case 1:
        drawAddressSettings(p);
        break;
    default:
        drawSerialSettings(p);
        break;
    }
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one pixel, so the 1-pixel frame falls inside the pixmap.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

TFrm_web::TFrm_web(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Frm_web"));
    setWindowTitle(QStringLiteral("Frm_web"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* caption = new QLabel(u8("單點次服器IP位置"), this);
    m_address = new QLabel(this);
    m_address->setObjectName(QStringLiteral("Label2"));
    // The address is selectable so the operator can copy it.
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_address->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(m_address);
    top->addStretch(1);

    m_fold = new QToolButton(this);
    m_fold->setObjectName(QStringLiteral("btnFold"));
    m_fold->setText(u8("如何設定IP及傳輸率"));
    m_fold->setCheckable(true);
    m_fold->setChecked(false);
    m_fold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_fold->setArrowType(Qt::RightArrow);
    m_fold->setAutoRaise(true);
    m_fold->setCursor(Qt::PointingHandCursor);

    // In a scroll area, so that a small screen still shows every picture whole.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pnlPictures"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* strip = new QWidget(scroll);
    auto* pictures = new QHBoxLayout(strip);
    pictures->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        auto* picture = new QLabel(strip);
        picture->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        picture->setPixmap(setupPicture(i));
        pictures->addWidget(picture);
    }
    pictures->addStretch(1);
    scroll->setWidget(strip);
    // The height is enough for a picture plus a horizontal scroll bar, so a narrow window scrolls
    // sideways instead of cutting the pictures off.
    scroll->setMinimumHeight(PictureSize.height() +
                             scroll->horizontalScrollBar()->sizeHint().height() + 4);
    // The fixed vertical policy leaves any extra height to the page area, which is added with
    // stretch 1.
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pictures = scroll;
    // The pictures stay hidden until the fold is opened; the toggled lambda keeps the arrow and
    // the visibility in step.
    m_pictures->setVisible(false);
    connect(m_fold, &QToolButton::toggled, this, [this](bool open) {
        m_fold->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_pictures->setVisible(open);
    });

    // Where the page would be: what became of it, and a way to ask for it again.
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblPage"));
    m_state->setWordWrap(true);
    m_state->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reopen = new QPushButton(u8("重新開啟設定網頁"), this);
    m_reopen->setObjectName(QStringLiteral("btnReopen"));
    // With autoDefault off, the button does not become the default one when focused, so Enter does
    // not reopen the page.
    m_reopen->setAutoDefault(false);
    connect(m_reopen, &QPushButton::clicked, this, &TFrm_web::FindAddress);
    auto* page = new QVBoxLayout;
    page->addWidget(m_state);
    auto* hint = new QLabel(u8(texts::WebPageHint), this);
    hint->setWordWrap(true);
    page->addWidget(hint);
    auto* reopenRow = new QHBoxLayout;
    reopenRow->addWidget(m_reopen);
    reopenRow->addStretch(1);
    page->addLayout(reopenRow);
    page->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_fold, 0, Qt::AlignLeft);
    layout->addWidget(m_pictures);
    layout->addLayout(page, 1);
    setMinimumSize(640, 360);
    resize(1220, 720); // where no window manager maximises it
}

void TFrm_web::setAddress(const QString& ip)
{
    // Trimming keeps surrounding spaces from making the address fail to parse in pageUrl.
    m_address->setText(ip.trimmed());
}

QString TFrm_web::address() const
{
    return m_address->text();
}

QUrl TFrm_web::pageUrl() const
{
    // Only an address becomes a URL: a cell text such as "file:..." must not reach the
    // browser as something else.
    const QHostAddress host(address());
    if (host.isNull() || host.protocol() != QAbstractSocket::IPv4Protocol)
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host.toString());
    url.setPath(QStringLiteral("/"));
    return url;
}

void TFrm_web::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore from minimised, and neither
    // re-maximise the dialog nor reopen the page.
    if (!e->spontaneous()) {
        setWindowState(windowState() | Qt::WindowMaximized);
        // Asked for once the window is on screen, as the browser takes a while to come.
        QTimer::singleShot(0, this, &TFrm_web::HomePageRequest);
    }
}

void TFrm_web::HomePageRequest()
{
    FindAddress();
}

bool TFrm_web::FindAddress()
{
    const QUrl url = pageUrl();
    // An empty URL means the label holds no IPv4 address, and the state shows the invalid-address
    // text followed by the label as it stands.
    if (url.isEmpty()) {
        m_state->setText(u8(texts::WebAddressInvalid) + address());
        return false;
    }
    // The shown URL is the one rebuilt from the parsed host, so it can differ from the label's
    // text.
    const QString shownUrl = url.toString();
    const bool opened = m_dialogs.openUrl(url);
    // The state text depends only on what openUrl returned, so a failed open can be retried
    // through the reopen button.
    m_state->setText(u8(opened ? texts::WebPageOpened : texts::WebPageNotOpened) + shownUrl);
    return opened;
}

} // namespace led
