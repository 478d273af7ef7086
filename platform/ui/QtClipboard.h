#pragma once
// The desktop clipboard over QClipboard.

#include "platform/base/Clipboard.h"

namespace orv::ui {

class TQtClipboard : public IClipboard {
public:
    void Clear() override;
    void SetData(const std::string& mime, const TClipboardBytes& bytes) override;
    bool GetData(const std::string& mime, TClipboardBytes& bytes) const override;
    bool HasFormat(const std::string& mime) const override;
    void SetBitmap(const TBitmap& bmp) override;
    bool GetBitmap(TBitmap& bmp) const override;
};

/// Installs the desktop clipboard as Clipboard().
void InstallQtClipboard();

}  // namespace orv::ui
