#pragma once

#include "qtsupport/LocalNow.h"
#include "sign/SignModel.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace led {

class SignLine;

// The one sign behind every line: applies what the lines bring, keeps the state file and
// prints the listing.
class Sign : public QObject
{
    Q_OBJECT

public:
    using Printer = std::function<void(const std::string&)>; // UTF-8 lines

    struct Options
    {
        QString statePath; // empty: no state file
        Printer log;       // each transmission's listing; none: quiet
        Printer warn;      // failures to write the state file; none: qWarning
        std::function<LocalDateTime()> clock = localNow; // the host's, for the clock offset
    };

    Sign(SignModel model, Options options, QObject* parent = nullptr);

    const SignModel& model() const { return m_model; }

    // Applies complete bytes from a line and returns what the line answers.
    std::vector<Bytes> take(std::string_view bytes, LineAddressing& line);
    // Replaces the state file whole; true when there is none to write.
    bool writeState();
    // Replaces it only when what the sign holds or has done changed, not for the counts of
    // transmissions, ignored ones and damage alone: a line full of noise would otherwise
    // rewrite a large file for each. Those counts reach the file with the next write.
    bool writeStateIfChanged();
    void note(const std::string& text);

    // Hands every line's held bytes to the sign, as after an idle gap (before stopping).
    void flushLines();

signals:
    // What one take() decoded, before it is applied: for a listing as the bytes arrive.
    void received(const std::vector<led::Transmission>& transmissions);
    void taken(); // after a transmission was applied and the state written if it changed

private:
    friend class SignLine;

    SignModel m_model;
    Options m_options;
    QByteArray m_written; // what the state file was last given, without the noise counts
    std::set<SignLine*> m_lines;
};

} // namespace led
