/*
 * Converts between Qt text and Big5 bytes for the insert window, and packs a phrase into drag data
 * under PhraseMimeType, together with a plain-text copy for other drop targets.
 */
#include "app/insert/InsertWidgets.h"

#include "core/text/Cp950.h"

#include "qtsupport/Texts.h"

#include <QMimeData>

namespace led::app {

Bytes toBig5(const QString& text)
{
    // The whole text is tried first. Only when that fails is each piece converted on its own,
    // keeping the pieces that convert.
    if (auto bytes = utf8ToCp950(text.toStdString()))
        return *bytes;
    Bytes kept;
    for (const QString& piece : text.split(QString(), Qt::SkipEmptyParts))
        if (auto bytes = utf8ToCp950(piece.toStdString()))
            kept += *bytes;
    return kept;
}

std::optional<Bytes> phraseOf(const QMimeData* mime)
{
    if (!mime || !mime->hasFormat(QLatin1String(PhraseMimeType)))
        return std::nullopt;
    return mime->data(QLatin1String(PhraseMimeType)).toStdString();
}

QMimeData* phraseMime(const Bytes& phrase)
{
    // The caller takes ownership of the returned object; a QDrag owns it once it is set as that
    // drag's data.
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(PhraseMimeType), QByteArray::fromStdString(phrase));
    mime->setText(fromBig5(phrase));
    return mime;
}

} // namespace led::app
