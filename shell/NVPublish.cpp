/*
 * Turns a gallery's picture count and a help project's base name and topic pages into lists of
 * text lines. The project lines are built on the filtered topic list, so the default topic, the
 * window line and the file section agree on which pages exist. Names derived from the base have
 * line breaks turned into spaces, while topic names with breaks are dropped, since an altered name
 * would no longer match its file.
 */
#include "shell/NVPublish.h"

#include <cstdio>

#include "platform/base/FileUtils.h"

namespace orv {

namespace {

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

std::string Quoted(const std::string& s) {
    std::string v = OneLine(s);
    for (char& c : v)
        if (c == '"') c = '\'';
    return "\"" + v + "\"";
}

}  // namespace

TStringList GalleryPageNames(const std::string& prefix, int pictures) {
    TStringList names;
    if (pictures <= 0) return names;
    // Rounds up without adding to the count first, so a count near the int maximum cannot
    // overflow: 200 pictures give 2 pages, 250 give 2 + 1 = 3.
    const int pages = pictures / GalleryPicturesPerPage + (pictures % GalleryPicturesPerPage ? 1 : 0);
    const int width = static_cast<int>(std::to_string(pages).size());
    for (int n = 1; n <= pages; ++n) {
        char number[32];
        // The precision pads with zeros: 12 pages give width 2 and the numbers 01 to 12, so the
        // names sort in page order.
        std::snprintf(number, sizeof number, "%.*d", width, n);
        names.Add(prefix + number + ".htm");
    }
    return names;
}

TStringList HelpProjectFiles(const TStringList& files) {
    TStringList out;
    for (int i = 0; i < files.Count(); ++i)
        if (!files[i].empty() && !HasLineBreak(files[i])) out.Add(files[i]);
    return out;
}

TStringList HelpProjectLines(const std::string& base, const TStringList& files) {
    const TStringList topics = HelpProjectFiles(files);
    const std::string contents = OneLine(ExtractFileName(ChangeFileExt(base, ".hhc")));
    const std::string index = OneLine(ExtractFileName(ChangeFileExt(base, ".hhk")));
    // With no usable topic this stays empty, and the default topic and its window field are
    // written empty.
    const std::string first = topics.Count() ? topics[0] : std::string();
    TStringList l;
    l.Add("[OPTIONS]");
    l.Add("Compatibility=1.1 or later");
    l.Add("Compiled file=" + OneLine(ExtractFileName(ChangeFileExt(base, ".chm"))));
    l.Add("Contents file=" + contents);
    l.Add("Default Window=deflt");
    l.Add("Default topic=" + first);
    l.Add("Display compile progress=No");
    l.Add("Full-text search=Yes");
    l.Add("Index file=" + index);
    l.Add("Language=0xc09 English (Australia)");
    l.Add("Title=Orvinel");
    l.Add("");
    l.Add("[WINDOWS]");
    l.Add("deflt=," + Quoted(contents) + "," + Quoted(index) + "," + Quoted(first) + "," +
          ",,,,,0x2520,,0x3006,[100,100,700,550],,,,,,,0");
    l.Add("");
    l.Add("");
    l.Add("[FILES]");
    for (int i = 0; i < topics.Count(); ++i) l.Add(topics[i]);
    return l;
}

}  // namespace orv
