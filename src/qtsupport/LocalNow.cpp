#include "qtsupport/LocalNow.h"

#include <QDateTime>

namespace led {

LocalDateTime localNow()
{
    // One reading, so the date and the time cannot straddle midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return LocalDateTime::at(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

} // namespace led
