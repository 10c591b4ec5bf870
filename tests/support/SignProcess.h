/*
 * Starts the virtual sign as a child process with a state-file path appended to its arguments,
 * then runs the event loop until the sign prints "ready" or exits. Its addresses are later picked
 * from the captured output by line prefix, and its counters are read from the JSON state file it
 * writes. On destruction the sign gets SIGTERM, and it is killed outright only if it has not
 * finished within a slack-scaled wait.
 */
#pragma once

// Needs LEDCAPTION_SIGN_PROGRAM, the path of the virtual sign, from the test's build rules.

#include "support/Waits.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <csignal>
#include <cstring>
#include <filesystem>

namespace led::test {

// One virtual sign process; its addresses are read from its first lines of output.
class SignProcess
{
public:
    SignProcess(const QStringList& args, const std::filesystem::path& state) : m_state(state)
    {
        m_process.start(
            QStringLiteral(LEDCAPTION_SIGN_PROGRAM),
            args + QStringList{QStringLiteral("--state"), QString::fromStdString(state.string())});
        waitUntil(
            [&] {
                m_out += m_process.readAllStandardOutput();
                // Also stopping when the process has exited keeps a failed start from using the
                // whole 5 s; ready() tells the two cases apart.
                return m_out.contains("ready\n") || m_process.state() == QProcess::NotRunning;
            },
            slack(5000));
    }
    ~SignProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
            if (!m_process.waitForFinished(slack(3000)))
                m_process.kill();
        }
    }
    bool ready() const { return m_out.contains("ready\n"); }
    QString line(const char* prefix) const
    {
        // The first matching line wins; with no match, for example before "ready", the result is
        // an empty string.
        for (const QByteArray& l : m_out.split('\n'))
            if (l.startsWith(prefix))
                return QString::fromUtf8(l.mid(static_cast<qsizetype>(std::strlen(prefix))))
                    .trimmed();
        return {};
    }
    QString tcp() const { return line("tcp:"); }
    quint16 udpPort() const { return line("udp:").section(QLatin1Char(':'), -1).toUShort(); }
    QString pty() const { return line("pty:"); }
    QString modem() const { return line("modem:"); }

    QJsonObject state() const
    {
        QFile f(QString::fromStdString(m_state.string()));
        // A missing or unreadable file gives an empty object, so transmissions() reads 0.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    int transmissions() const
    {
        return state()[QStringLiteral("counters")]
            .toObject()[QStringLiteral("transmissions")]
            .toInt();
    }
    // Until the sign has taken at least n transmissions.
    bool waitForTransmissions(int n, int timeoutMs = slack(10000)) const
    {
        // The state file is read again on each slice of the wait.
        return waitUntil([&] { return transmissions() >= n; }, timeoutMs);
    }

private:
    QProcess m_process;
    QByteArray m_out;
    std::filesystem::path m_state;
};

} // namespace led::test
