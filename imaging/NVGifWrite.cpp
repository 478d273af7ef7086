// Writing a GIF file from the object model.
#include "imaging/NVGif.h"
#include "platform/base/Streams.h"

namespace orv {

static void notWritable() { NVGif::RaiseError("Unsupported GIF version"); }

void TGIFItem::SaveToStream(TStream&) const { notWritable(); }
void TGIFHeader::SaveToStream(TStream&) const { notWritable(); }
void TGIFSubImage::SaveToStream(TStream&) const { notWritable(); }
void TGIFTrailer::SaveToStream(TStream& s) const { s.WriteString(";"); }
void TGIFGraphicControlExtension::SaveToStream(TStream&) const { notWritable(); }
void TGIFTextExtension::SaveToStream(TStream&) const { notWritable(); }
void TGIFCommentExtension::SaveToStream(TStream&) const { notWritable(); }
void TGIFApplicationExtension::SaveToStream(TStream&) const { notWritable(); }
void TGIFApplicationExtension::SaveData(TStream&) const {}
void TGIFUnknownAppExtension::SaveData(TStream&) const {}
void TGIFAppExtNSLoop::SaveData(TStream&) const {}
void TNVGifImage::SaveToStream(TStream&) const { notWritable(); }
void TNVGifImage::AssignBitmap(const TBitmap&) { notWritable(); }

}  // namespace orv
