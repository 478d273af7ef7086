/*
 * Maps a cursor number to one of Qt's standard shapes through a single switch, with no state and
 * no failure case.
 */
#include "platform/ui/QtCursors.h"

namespace orv::ui {

QCursor ToQCursor(TCursor c) {
    switch (c) {
        case crNone: return QCursor(Qt::BlankCursor);
        case crCross: return QCursor(Qt::CrossCursor);
        case crIBeam: return QCursor(Qt::IBeamCursor);
        case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
        case crSizeNS: return QCursor(Qt::SizeVerCursor);
        case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
        case crSizeWE: return QCursor(Qt::SizeHorCursor);
        case crUpArrow: return QCursor(Qt::UpArrowCursor);
        case crHourGlass:
        case crSQLWait: return QCursor(Qt::WaitCursor);
        case crDrag: return QCursor(Qt::DragMoveCursor);
        case crNoDrop:
        case crNo: return QCursor(Qt::ForbiddenCursor);
        case crHSplit: return QCursor(Qt::SplitHCursor);
        case crVSplit: return QCursor(Qt::SplitVCursor);
        case crMultiDrag: return QCursor(Qt::DragCopyCursor);
        case crAppStart: return QCursor(Qt::BusyCursor);
        case crHelp: return QCursor(Qt::WhatsThisCursor);
        case crHandPoint: return QCursor(Qt::PointingHandCursor);
        case crSizeAll: return QCursor(Qt::SizeAllCursor);
        // crDefault and numbers without a case of their own end here, so a caller gets a usable
        // cursor for any value.
        default: return QCursor(Qt::ArrowCursor);
    }
}

}  // namespace orv::ui
