/*
 * Lets the operator pick a replacement port from a list of serial numbers 1..ComPortMap::ComCount
 * followed by PortTcpIp, each entry labelled by the port map's status text and carrying its port
 * number as item data. run() resets the outcome to Quit and shows the dialog modally. pbOkClick
 * either writes the port into the settings and accepts, or warns and leaves the dialog open for
 * another try. pbCancelClick and reject both end with Quit and port 0, and showEvent refreshes the
 * labels each time the dialog appears.
 */
#include "app/link/TformSetComport.h"

#include "app/Workspace.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace led {

TformSetComport::TformSetComport(Workspace& workspace, QWidget* parent)
    : QDialog(parent), m_ws(workspace)
{
    setObjectName(QStringLiteral("TformSetComport"));
    setWindowTitle(QString::fromUtf8("請重新設定通訊埠"));

    // Each entry shows the device behind its number, so that the operator can tell which
    // one can work.
    m_ports = new QComboBox(this);
    m_ports->setObjectName(QStringLiteral("cmbComport"));
    // Item data is the port number, not the list position, so selectPort and pbOkClick find
    // entries by number; the TCP/IP entry is found by PortTcpIp wherever it sits.
    for (int port = 1; port <= ComPortMap::ComCount; ++port)
        m_ports->addItem(m_ws.ports().statusText(port), port);
    m_ports->addItem(m_ws.ports().statusText(PortTcpIp), PortTcpIp);
    m_ports->setCurrentIndex(0);

    m_ok = new QPushButton(QString::fromUtf8("確定"), this);
    m_ok->setObjectName(QStringLiteral("pbOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QString::fromUtf8("取消"), this);
    m_cancel->setObjectName(QStringLiteral("pbCancel"));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TformSetComport::pbOkClick);
    connect(m_cancel, &QPushButton::clicked, this, &TformSetComport::pbCancelClick);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromUtf8("通訊埠："), this));
    row->addWidget(m_ports, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

TformSetComport::Result TformSetComport::run()
{
    // Reset before exec so that a run ending by Escape reports Quit and port 0 rather than the
    // previous run's choice.
    m_outcome = Result::Quit;
    m_chosen = 0;
    exec();
    return m_outcome;
}

bool TformSetComport::selectPort(int port)
{
    // findData matches the item data, the port number, and gives -1 when no entry carries it.
    const int index = m_ports->findData(port);
    if (index < 0)
        return false;
    m_ports->setCurrentIndex(index);
    return true;
}

void TformSetComport::showEvent(QShowEvent* e)
{
    // The port map may have changed since the dialog was made.
    for (int i = 0; i < m_ports->count(); ++i)
        m_ports->setItemText(i, m_ws.ports().statusText(m_ports->itemData(i).toInt()));
    QDialog::showEvent(e);
}

void TformSetComport::pbOkClick()
{
    const int port = m_ports->currentData().toInt();
    // For TCP/IP no serial device is touched; the setting is written at once.
    if (port == PortTcpIp) {
        // The network link needs no serial device.
        m_ws.settings().port = port;
    } else {
        SerialLink& serial = m_ws.serial();
        QString reason;
        SerialResult opened;
        // When setPortName refuses, the SendInProgress text becomes the reason and open is never
        // tried, so opened keeps its default value.
        if (!serial.setPortName(m_ws.ports().devicePath(port))) {
            reason = QString::fromUtf8(led::texts::SendInProgress);
        } else {
            opened = serial.open();
            reason = opened.reason;
        }
        // Any reason or a failed open keeps the dialog up; the port's status text and the reason
        // are appended only when a reason exists.
        if (!reason.isEmpty() || !opened.ok()) {
            QString text = QString::fromUtf8(texts::PortCannotBeSet);
            if (!reason.isEmpty())
                text += QLatin1Char('\n') + m_ws.ports().statusText(port) +
                        QString::fromUtf8("：") + reason;
            m_ws.dialogs().warn(this, text);
            // Leaving without accept keeps exec running and m_outcome still Quit.
            return;
        }
        // The serial port setting is changed only after the port opened.
        m_ws.settings().port = port;
    }
    m_chosen = port;
    m_outcome = Result::Chosen;
    accept();
}

void TformSetComport::pbCancelClick()
{
    m_chosen = 0;
    m_outcome = Result::Quit;
    // The base reject is called directly; calling this class's reject would come straight back
    // here.
    QDialog::reject();
}

void TformSetComport::reject()
{
    // Routes Escape and the close button through pbCancelClick so the outcome is set to Quit
    // before the dialog closes.
    pbCancelClick();
}

} // namespace led
