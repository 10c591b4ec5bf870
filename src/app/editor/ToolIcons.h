#pragma once

#include <QIcon>
#include <QString>

namespace led {

// The tool bar pictures, drawn here so that they scale with the screen and need no files.
// Names: app (the window icon), new, open, save, insert, paint, send, sim, cut, delete, lineInsert,
// lineDelete, copy, paste, phrase, alignLeft, alignCentre, alignRight.
QIcon toolIcon(const QString& name);

} // namespace led
