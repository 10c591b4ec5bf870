/*
 * Builds the transmission log's entries and keeps its view on the newest one. transmissionEntry
 * turns one decoded transmission into text with formatTransmission, cuts it to a line limit and
 * puts the arrival time first. add appends one numbered entry for each transmission that carries
 * anything. The scroll-bar handler, toEnd and add share m_appending, so scrolling done by the code
 * never changes m_follow; only the reader's own scrolling does.
 */
#include "sign/window/TransmissionLog.h"

#include "qtsupport/Texts.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTimer>

namespace led {

QString transmissionEntry(const Transmission& t, std::size_t number, const QTime& at, int maxLines)
{
    const std::string text = formatTransmission(t, number);
    QStringList lines = u8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // With 405 lines and maxLines 400, the first 400 are kept and a 401st line gives the 5 that
    // were dropped.
    if (lines.size() > maxLines) {
        const qsizetype left = lines.size() - maxLines;
        lines.resize(maxLines);
        lines.append(QStringLiteral("  ⋯ 其餘 %1 行略去").arg(left));
    }
    lines.prepend(at.toString(QStringLiteral("HH:mm:ss")));
    return lines.join(QLatin1Char('\n'));
}

TransmissionLog::TransmissionLog(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("transmissionLog"));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Every line of an entry is its own block, so this cap counts lines, not entries; the oldest
    // lines go first.
    setMaximumBlockCount(MaxLines);
    setUndoRedoEnabled(false);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(qMax(9, QFontInfo(this->font()).pointSize() - 1));
    setFont(font);
    // The view follows the end while it is there; someone reading further up keeps their
    // place until they scroll back down.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_appending)
            m_follow = value >= verticalScrollBar()->maximum();
    });
}

void TransmissionLog::toEnd()
{
    m_appending = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    m_appending = false;
}

void TransmissionLog::add(const std::vector<Transmission>& transmissions, const QTime& at)
{
    m_appending = true;
    for (const Transmission& t : transmissions) {
        // A skipped transmission takes no number, because m_count is only raised for entries that
        // are appended.
        if (!t.header && t.frames.empty() && t.problems.empty())
            continue;
        appendPlainText(
            transmissionEntry(t, static_cast<std::size_t>(++m_count), at, MaxEntryLines));
    }
    m_appending = false;
    // m_follow is read after m_appending is cleared, so only the reader's last scroll decides
    // whether the view jumps to the end.
    if (m_follow) {
        toEnd();
        // The layout may size the scroll range only once the events have run.
        QTimer::singleShot(0, this, [this] {
            if (m_follow)
                toEnd();
        });
    }
}

} // namespace led
