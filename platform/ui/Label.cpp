/*
 * Measures, breaks and draws a caption on the label's own canvas. Paint and the wrapped branch of
 * AdjustSize both take their lines from TextLines and count "Yy" as the line height, so the
 * computed size fits what is drawn. The canvas font is set again before measuring. Setters store
 * their value, then resize, repaint or both.
 */
#include "platform/ui/Label.h"

#include <QWidget>

#include "platform/ui/ControlWidget.h"
#include "platform/ui/StdDraw.h"

namespace orv {

TLabel::TLabel(TComponent* owner) : TControl(owner, ui::MakeWidget<ui::TControlWidget>()) {
    SetBounds(0, 0, 65, 13);
}

void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    if (v) AdjustSize();
}

void TLabel::SetTransparent(bool v) {
    transparent_ = v;
    if (widget_) widget_->setAttribute(Qt::WA_TranslucentBackground, v);
    Invalidate();
}

void TLabel::SetWordWrap(bool v) {
    wordWrap_ = v;
    if (autoSize_) AdjustSize();
    Invalidate();
}

void TLabel::SetLayout(TTextLayout l) {
    layout_ = l;
    Invalidate();
}

std::vector<std::string> TLabel::TextLines() {
    const std::string& text = Caption();
    std::vector<std::string> out;
    if (!wordWrap_) {
        out.push_back(text);
        return out;
    }
    TCanvas& c = Canvas();
    c.Font = ui::FontOf(*this);
    const int width = Width();
    size_t start = 0;
    // Each of the caption's own lines, broken at blanks.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string para = text.substr(start, end - start);
        std::string line;
        size_t p = 0;
        bool any = false;
        while (p < para.size()) {
            size_t q = para.find(' ', p);
            if (q == std::string::npos) q = para.size();
            const std::string word = para.substr(p, q - p);
            // `any` is false just for the first word, so blanks survive: " a" gives an empty word,
            // then " a", and "a  b" keeps both blanks. It also stops a first word that is too wide
            // from pushing an empty line ahead of it.
            const std::string tryLine = line.empty() && !any ? word : line + " " + word;
            if (any && c.TextWidth(tryLine) > width) {
                out.push_back(line);
                line = word;
            } else {
                line = tryLine;
            }
            any = true;
            p = q + 1;
        }
        out.push_back(line);
        if (end >= text.size()) break;
        // CR LF counts as one line end. A caption ending in a line end gets one more empty line,
        // as `start` may equal the size.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return out;
}

void TLabel::AdjustSize() {
    TCanvas& c = Canvas();
    c.Font = ui::FontOf(*this);
    if (wordWrap_) {
        const int lines = static_cast<int>(TextLines().size());
        // An empty caption keeps one line's height.
        SetBounds(Left(), Top(), Width(), Caption().empty() ? c.TextHeight(" ") : lines * c.TextHeight("Yy"));
        return;
    }
    const std::string text = Caption().empty() ? std::string(" ") : Caption();
    SetBounds(Left(), Top(), Caption().empty() ? 0 : c.TextWidth(text), c.TextHeight(text));
}

void TLabel::captionChanged() {
    if (autoSize_) AdjustSize();
}

void TLabel::Paint() {
    TCanvas& c = Canvas();
    c.Font = ui::FontOf(*this);
    c.Brush.Style = TBrushStyle::bsClear;
    const std::vector<std::string> lines = TextLines();
    const int lh = c.TextHeight("Yy");
    const int total = lh * static_cast<int>(lines.size());
    int y = 0;
    // A text taller than the label starts above it: 3 lines of 13 in a height of 20 give y = -9
    // centred, -19 at the bottom.
    if (layout_ == TTextLayout::tlCenter) y = (Height() - total) / 2;
    if (layout_ == TTextLayout::tlBottom) y = Height() - total;
    for (const std::string& line : lines) {
        const int tw = c.TextWidth(line);
        int x = 0;
        if (Alignment == TAlignment::taCenter) x = (Width() - tw) / 2;
        if (Alignment == TAlignment::taRightJustify) x = Width() - tw;
        c.TextOut(x, y, line);
        y += lh;
    }
    // Paint cleared the brush so that text leaves the background alone; later users of the canvas
    // find it solid again.
    c.Brush.Style = TBrushStyle::bsSolid;
}

}  // namespace orv
