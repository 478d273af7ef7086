#pragma once
// Test support for the RTF tests: the paragraphs of a converted HTML
// fragment, and the paragraphs unrtf extracts from a file.

#include <string>
#include <vector>

namespace orvtest {

/// The text of each paragraph or list item of ConvertRTF's HTML: tags
/// dropped, entities undone, runs of blanks made one, empty ones left out.
std::vector<std::string> HtmlParagraphs(const std::string& html);

/// The same paragraphs with their blanks squeezed, empty ones left out.
std::vector<std::string> Squeezed(const std::vector<std::string>& paragraphs);

/// Hand-written documents in the forms editors write: a current word
/// processor's, an older rich edit's, bullets, groups, a field, line breaks
/// after words and text that looks like markup.
const std::vector<std::string>& HandWrittenDocuments();

/// The paragraphs `unrtf --text` extracts from a file: its heading and
/// comment lines and bullet-only lines left out, Latin-1 output made UTF-8,
/// blanks as above. Empty when unrtf could not be run.
std::vector<std::string> UnrtfParagraphs(const std::string& path);

}  // namespace orvtest
