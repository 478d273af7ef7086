#pragma once
// The viewer's start-up registration: the controller factories by
// controller class and the panes they make. Call once at start-up, after
// the collection's classes (and again after ClearPictureClasses in tests).

namespace orv {

void RegisterViewerClasses();

}  // namespace orv
