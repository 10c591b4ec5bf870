#pragma once

#include "core/protocol/Decoder.h"

#include <QPlainTextEdit>
#include <QTime>

#include <vector>

namespace led {

// The last transmissions a sign received, listed as the command-line decoder lists them,
// newest last. Each listing and the whole log are bounded, so a long session or a full
// upload never makes the window slow.
class TransmissionLog : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int MaxEntryLines = 400;
    static constexpr int MaxLines = 6000;

    explicit TransmissionLog(QWidget* parent = nullptr);

    // Adds what one read of a line decoded; lone line ends and wake-up zeros are left out.
    void add(const std::vector<Transmission>& transmissions, const QTime& at);
    int count() const { return m_count; }

private:
    void toEnd();

    int m_count = 0;
    bool m_follow = true;
    bool m_appending = false; // the scroll moves are not the reader's
};

// One transmission's listing with its time of arrival, cut to maxLines lines.
QString transmissionEntry(const Transmission& t, std::size_t number, const QTime& at, int maxLines);

} // namespace led
