#pragma once
// The selection of a multi-line Qt editor (QTextEdit or QPlainTextEdit) in
// the memo's terms: a start and a length in characters, kept inside the
// document.

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace orv::ui {

template <class Editor>
int SelectionStart(const Editor* e) {
    return e->textCursor().selectionStart();
}

template <class Editor>
void SetSelectionStart(Editor* e, int n) {
    QTextCursor c = e->textCursor();
    c.setPosition(std::clamp(n, 0, e->document()->characterCount() - 1));
    e->setTextCursor(c);
}

template <class Editor>
int SelectionLength(const Editor* e) {
    const QTextCursor c = e->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

template <class Editor>
void SetSelectionLength(Editor* e, int n) {
    QTextCursor c = e->textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(std::clamp(start + std::max(0, n), 0, e->document()->characterCount() - 1),
                  QTextCursor::KeepAnchor);
    e->setTextCursor(c);
}

}  // namespace orv::ui
