#pragma once

#include "core/text/Big5.h"

#include "qtsupport/Texts.h"

#include <QLineEdit>
#include <QString>

#include <cstddef>

class QMimeData;

namespace led::app {

// Phrases travel between the insert window's grids, lines and rows as Big5 bytes.
inline constexpr const char* PhraseMimeType = "application/x-ledcaption-phrase";

// Characters without a Big5 code never reach the controls (Big5Validator), so the
// conversion only fails for text set from outside; such characters are dropped.
Bytes toBig5(const QString& text);

// The phrase carried by a drag, or nothing when it carries none.
std::optional<Bytes> phraseOf(const QMimeData* mime);
QMimeData* phraseMime(const Bytes& phrase);

} // namespace led::app
