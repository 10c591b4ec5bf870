/*
 * Builds a fixed-size about dialog from three parts: a generated sign picture, a label with the
 * application title and version, and a centred close button that accepts the dialog.
 * programVersion returns the version text that LEDCAPTION_VERSION supplies at build time.
 */
#include "app/editor/AboutBox.h"

#include "app/AppStart.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace led {

namespace {

// A dark sign face with its dot grid and the title lit in red and yellow.
QPixmap signPicture()
{
    const QString title = QString::fromUtf8(app::ApplicationTitle);
    QFont font = QApplication::font();
    font.setPixelSize(26);
    font.setBold(true);
    // The title's width plus 24 pixels on each side; for example, a 150-pixel title gives a
    // 198-pixel picture. The height is fixed at 64.
    const int width = QFontMetrics(font).horizontalAdvance(title) + 48;
    const int height = 64;

    QPixmap picture(width, height);
    picture.fill(QColor(0x10, 0x10, 0x10));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    // Dots sit every 4 pixels starting at 2, with radius 1.2. A 198-pixel width gives x = 2, 6, …,
    // 198, which is 50 columns, and the 64-pixel height gives 16 rows.
    for (int y = 2; y < height; y += 4)
        for (int x = 2; x < width; x += 4)
            p.drawEllipse(QPointF(x, y), 1.2, 1.2);
    p.setFont(font);
    p.setPen(QColor(0xff, 0x30, 0x20));
    p.drawText(QRect(0, 0, width, height), Qt::AlignCenter, title);
    p.setPen(QColor(0xff, 0xd0, 0x20));
    p.setBrush(Qt::NoBrush);
    // The frame is inset by a pixel so its outline stays inside the picture.
    p.drawRect(QRect(1, 1, width - 3, height - 3));
    return picture;
}

} // namespace

QString programVersion()
{
    return QStringLiteral(LEDCAPTION_VERSION);
}

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmAbout"));
    setWindowTitle(QString::fromUtf8("關於"));

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setPixmap(signPicture());
    m_picture->setAlignment(Qt::AlignCenter);

    m_version = new QLabel(
        QString::fromUtf8("%1\nledcaption 版本 %2").arg(app::ApplicationTitle, programVersion()),
        this);
    m_version->setObjectName(QStringLiteral("lbVersion"));
    m_version->setAlignment(Qt::AlignCenter);

    m_close = new QPushButton(QString::fromUtf8("離開&C"), this);
    m_close->setObjectName(QStringLiteral("BitBtn1"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picture);
    layout->addWidget(m_version);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace led
