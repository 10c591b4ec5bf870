#pragma once

#include <QValidator>

#include <cstddef>
#include <limits>

namespace led {

// Fields whose text goes to a file or the wire in Big5: a character without a Big5 code is
// not taken (rather than turned into '?' later), nor text longer than maxBytes of Big5.
class Big5Validator : public QValidator
{
public:
    explicit Big5Validator(QObject* parent,
                           std::size_t maxBytes = std::numeric_limits<std::size_t>::max())
        : QValidator(parent), m_maxBytes(maxBytes)
    {}
    State validate(QString& input, int& pos) const override;

private:
    std::size_t m_maxBytes;
};

} // namespace led
