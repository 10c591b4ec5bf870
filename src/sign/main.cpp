// ledcaption-sign: a virtual caption sign for testing the whole chain without hardware.

#include "core/protocol/DeviceAnswers.h"
#include "core/text/Cp950.h"
#include "sign/ModemTransport.h"
#include "sign/PtyTransport.h"
#include "sign/Sign.h"
#include "sign/SignOptions.h"
#include "sign/SignalWatcher.h"
#include "sign/TcpTransport.h"
#include "sign/UdpTransport.h"
#include "sign/window/SignWindow.h"

#include <QApplication>

#include <csignal>
#include <iostream>
#include <memory>

namespace {

void print(const std::string& text)
{
    // Flushed so each line reaches a reader of the pipe at once.
    std::cout << text << std::flush;
}

// The lines the sign listens on, as printed, for its window.
QStringList g_lines;

void printLine(const QString& line)
{
    print(line.toStdString() + "\n");
    // "ready" is printed but kept out of the list the window shows.
    if (line != QStringLiteral("ready"))
        g_lines.append(line);
}

// Without a display the window could not open, and the toolkit would end the program hard.
bool displayAvailable()
{
    // QT_QPA_PLATFORM counts even when set empty; the display variables must be non-empty.
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Returns 1 so callers can return its result as the exit status.
int fail(const QString& what, const QString& why)
{
    std::cerr << what.toStdString() << ": " << why.toStdString() << "\n";
    return 1;
}

QString endpointText(const QHostAddress& host, quint16 port)
{
    const QString h = host.protocol() == QAbstractSocket::IPv6Protocol
                          ? QLatin1Char('[') + host.toString() + QLatin1Char(']')
                          : host.toString();
    return h + QLatin1Char(':') + QString::number(port);
}

// Names this device server in the search: "ledcaption", then its TCP and UDP ports.
led::DeviceIdentity identityFor(quint16 tcpPort, quint16 udpPort)
{
    // Value-initialised, so bytes after the name up to 12 stay zero. Ports go low byte first: TCP
    // port 5000 (0x1388) gives id[12] = 0x88, id[13] = 0x13.
    led::DeviceIdentity id{};
    const std::string_view name = "ledcaption";
    std::copy(name.begin(), name.end(), id.begin());
    id[12] = static_cast<std::uint8_t>(tcpPort & 0xFF);
    id[13] = static_cast<std::uint8_t>(tcpPort >> 8);
    id[14] = static_cast<std::uint8_t>(udpPort & 0xFF);
    id[15] = static_cast<std::uint8_t>(udpPort >> 8);
    return id;
}

} // namespace

int main(int argc, char** argv)
{
    // Checked before options are parsed.
    if (!led::cp950Works()) {
        std::cerr << led::texts::Cp950Missing << "\n";
        return 1;
    }
    // The options first: they decide the application object. Widgets only with the window,
    // so the headless sign runs where there is no display.
    QStringList arguments;
    // argv[0] is included.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    const auto options = led::parseSignOptions(arguments, &error);
    if (!options) {
        std::cerr << error.toStdString() << "\n\n" << led::signUsage();
        // Exit 2 for bad options; runtime failures return 1, help returns 0.
        return 2;
    }
    if (options->help) {
        std::cout << led::signUsage();
        return 0;
    }
    if (options->window && !displayAvailable()) {
        std::cerr << "--window: 沒有顯示器 (DISPLAY、WAYLAND_DISPLAY 都沒有設定)\n";
        return 1;
    }
    // argc and argv are main's own, so they outlive the application object that keeps them.
    std::unique_ptr<QCoreApplication> application =
        options->window ? std::make_unique<QApplication>(argc, argv)
                        : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;

    led::SignState initial;
    initial.unit = options->unit;
    initial.colourSet = options->colourSet;
    initial.width = options->width;
    initial.brightness.id = options->brightId;
    led::Sign::Options signOptions;
    signOptions.statePath = options->statePath;
    if (options->log)
        signOptions.log = print;
    signOptions.warn = [](const std::string& text) { std::cerr << text << "\n"; };
    led::Sign sign{led::SignModel(initial), signOptions};
    // Written before any line opens, so a state path that cannot be written ends the run before
    // anything listens.
    if (!sign.writeState())
        return 1;

    // The serial line first: its path is the first line of output.
    std::unique_ptr<led::PtyTransport> pty;
    if (options->pty) {
        pty = std::make_unique<led::PtyTransport>(sign);
        if (!pty->open(&error))
            return fail(QStringLiteral("--pty"), error);
        // Each line prints its endpoint as it opens, in the order pty, modem, tcp, udp.
        printLine(QStringLiteral("pty: ") + pty->slaveName());
    }
    std::unique_ptr<led::ModemTransport> modem;
    if (options->modemPty) {
        modem = std::make_unique<led::ModemTransport>(sign, options->modemGuardMs);
        if (!modem->open(&error))
            return fail(QStringLiteral("--modem-pty"), error);
        printLine(QStringLiteral("modem: ") + modem->slaveName());
    }
    std::unique_ptr<led::TcpTransport> tcp;
    if (options->tcp) {
        tcp = std::make_unique<led::TcpTransport>(sign);
        if (!tcp->listen(options->tcp->host, options->tcp->port, &error))
            return fail(QStringLiteral("--tcp"), error);
        printLine(QStringLiteral("tcp: ") + endpointText(tcp->address(), tcp->port()));
    }
    std::unique_ptr<led::UdpTransport> udp;
    if (options->udp) {
        led::DeviceDescription device;
        if (tcp) {
            bool ipv4 = false;
            const quint32 a = tcp->address().toIPv4Address(&ipv4);
            if (ipv4)
                device.address = {static_cast<std::uint8_t>(a >> 24),
                                  static_cast<std::uint8_t>(a >> 16),
                                  static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)};
            // Without --tcp the TCP port keeps its default.
            device.tcpPort = tcp->port();
        }
        udp = std::make_unique<led::UdpTransport>(device);
        if (!udp->bind(options->udp->host, options->udp->port, &error))
            return fail(QStringLiteral("--udp"), error);
        // Read after bind so the identity carries the port actually bound; setDevice then replaces
        // the description given to the constructor.
        device.identity = identityFor(device.tcpPort, udp->port());
        udp->setDevice(device);
        // The requested host is printed with the bound port.
        printLine(QStringLiteral("udp: ") + endpointText(options->udp->host, udp->port()));
    }

    led::SignalWatcher stopper;
    if (!stopper.watch({SIGINT, SIGTERM}, &error))
        return fail(QStringLiteral("signal"), error);
    // A caught signal quits the event loop, so the flush and final write after exec still run.
    QObject::connect(&stopper, &led::SignalWatcher::caught, &app, &QCoreApplication::quit);

    std::unique_ptr<led::SignWindow> signWindow;
    if (options->window) {
        signWindow = std::make_unique<led::SignWindow>(sign);
        // Made after all lines opened, so g_lines holds every endpoint.
        signWindow->setLines(g_lines);
        signWindow->show();
    }
    // Printed last, after every endpoint and the window.
    printLine(QStringLiteral("ready"));

    app.exec();
    // The window goes before the lines are flushed and the state written.
    signWindow.reset();
    // What is still held on a line is taken as it is, and the state written once more.
    sign.flushLines();
    // The exit status follows the final write.
    return sign.writeState() ? 0 : 1;
}
