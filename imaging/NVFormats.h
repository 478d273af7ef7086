#pragma once
// The picture formats of the imaging layer, registered by file extension in
// one explicit start-up step (never from static initialisers).

namespace orv {

/// Registers the BMP, JPEG, TIFF, PNG and GIF classes, in that order, then
/// the further formats (NVFormatGraphic.h) in their table's order (the class
/// registered last for an extension answers), and installs the maker-note
/// decoder of the metadata reader. Call once at start-up.
void RegisterImagingFormats();

}  // namespace orv
