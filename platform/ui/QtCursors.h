#pragma once
// The Qt cursor of each cursor number. Internal to the user-interface layer.

#include <QCursor>

#include "platform/ui/Cursors.h"

namespace orv::ui {

/// crDefault gives the arrow.
QCursor ToQCursor(TCursor c);

}  // namespace orv::ui
