/*
 * Sign wraps one SignModel for all of the program's lines. take() decodes the incoming bytes,
 * emits them, and applies each transmission using a single host-clock reading. It then logs the
 * listing and replies, saves the state if it changed, and emits taken(). To decide whether to
 * save, it compares a copy of the state with the noise counters zeroed against the text last
 * written. A failed write clears that record, so the next take() writes again.
 */
#include "sign/Sign.h"

#include "core/document/FileIO.h"
#include "core/protocol/Frames.h"
#include "sign/SignJson.h"
#include "sign/SignLine.h"

namespace led {

Sign::Sign(SignModel model, Options options, QObject* parent)
    : QObject(parent), m_model(std::move(model)), m_options(std::move(options))
{
    // When the caller supplies no clock, the system clock is used.
    if (!m_options.clock)
        m_options.clock = localNow;
}

std::vector<Bytes> Sign::take(std::string_view bytes, LineAddressing& line)
{
    const std::vector<Transmission> decoded = decodeTransmissions(bytes);
    emit received(decoded);
    std::vector<Bytes> replies;
    // One clock reading serves every transmission in the batch, so they all get the same offset
    // base.
    const LocalDateTime now = m_options.clock();
    for (const Transmission& t : decoded) {
        auto more = m_model.apply(t, now, line);
        replies.insert(replies.end(), more.begin(), more.end());
    }
    if (m_options.log) {
        std::string text = formatListing(decoded);
        for (const Bytes& r : replies)
            text += "回覆 " + hexText(r) + "\n";
        m_options.log(text);
    }
    writeStateIfChanged();
    emit taken();
    return replies;
}

namespace {

// The state without the counts that change with every transmission, wanted or not.
QByteArray lastingStateText(const SignState& state)
{
    SignState s = state;
    // Zeroing these four counters means a transmission that only bumps them leaves the text
    // unchanged.
    s.counters.transmissions = s.counters.ignored = s.counters.badChecks = s.counters.rejected = 0;
    return signStateText(s);
}

} // namespace

bool Sign::writeStateIfChanged()
{
    if (m_options.statePath.isEmpty())
        return true;
    // A null m_written means nothing has been written yet, or the last write failed, so the file
    // is written.
    if (!m_written.isNull() && lastingStateText(m_model.state()) == m_written)
        return true;
    return writeState();
}

bool Sign::writeState()
{
    if (m_options.statePath.isEmpty())
        return true;
    // The lasting text is taken before writing, but it is kept only if the write succeeds.
    QByteArray lasting = lastingStateText(m_model.state());
    const QByteArray text = signStateText(m_model.state());
    const FileResult r = writeFileAtomic(m_options.statePath.toStdString(),
                                         std::string_view(text.constData(), text.size()));
    // A failed write is tried again with the next transmission.
    m_written = r ? std::move(lasting) : QByteArray();
    if (!r) {
        const std::string message =
            "無法寫入狀態檔 " + m_options.statePath.toStdString() + "\n" + r.error;
        // Warnings go to the caller's printer when one is given, and otherwise to qWarning.
        if (m_options.warn)
            m_options.warn(message);
        else
            qWarning("%s", message.c_str());
    }
    return r.ok;
}

void Sign::note(const std::string& text)
{
    if (m_options.log)
        m_options.log(text + "\n");
}

void Sign::flushLines()
{
    // Looping over a copy means any change to m_lines during a flush cannot disturb the loop.
    const std::set<SignLine*> lines = m_lines;
    for (SignLine* line : lines)
        line->flush();
}

} // namespace led
