/*
 * Converts item records and nested lists of them to and from text lines whose first byte is a tag,
 * locks and unlocks their texts, and builds items from them. Loading runs from LoadMetaListFile
 * through ReadList, which has SlistToMeta read each record and calls itself for embedded lists;
 * saving takes the reverse path through WriteList and MetaToSlist. EncryptMeta and UnscrambleMeta
 * track the state in scrambled_, so a text is not shifted twice. MetaToItem depends on makers
 * registered beforehand in a process-wide map that has no lock.
 */
#include "collection/NVMetaData.h"

#include <map>

#include "collection/NVKeyRing.h"
#include "collection/nvText.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/StringList.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

const char* const kGeneral = "General";

std::map<std::string, tNVItemMaker>& Makers() {
    // Created on first use, so a maker can be registered from another source file's static
    // initialiser, whatever the initialisation order.
    static std::map<std::string, tNVItemMaker> makers;
    return makers;
}

std::string Line(unsigned char tag, std::string_view value) {
    std::string s(1, static_cast<char>(tag));
    // Escaping keeps a value with line breaks on one line; otherwise its second line would be read
    // as a tag of its own.
    s += nvText::EscapeLineBreaks(value);
    return s;
}

void Report(tNVReadProblems* problems, int index, std::string text) {
    // Turns a 0-based index into a 1-based line number. An index of -1 gives 0, used for trouble
    // with the file as a whole. With a null list the problem is dropped.
    if (problems) problems->push_back(tNVReadProblem{index + 1, std::move(text)});
}

}  // namespace

tNVMetaData::tNVMetaData(tNVEnvironment* environment, const std::string& category)
    : StoreName(category.empty() ? kGeneral : category),
      Category(category.empty() ? kGeneral : category),
      Environment(environment) {}

// Writes the fields as they stand and does no scrambling. A record with a non-zero key number must
// go through EncryptMeta first, because a reader takes such a number to mean that the texts are
// scrambled.
void tNVMetaData::MetaToSlist(TStringList& lines) const {
    auto always = [&](unsigned char tag, const std::string& v) { lines.Add(Line(tag, v)); };
    auto optional = [&](unsigned char tag, const std::string& v) {
        if (!v.empty()) lines.Add(Line(tag, v));
    };
    auto number = [&](unsigned char tag, const std::string& v) {
        // "0" counts as not set and is left out, just like an empty value.
        if (!v.empty() && v != "0") lines.Add(Line(tag, v));
    };
    lines.Add(std::string(1, static_cast<char>(mtRecordStart)));
    always(mtName, Name);
    optional(mtFolder, Folder);
    optional(mtSizes, SizesText);
    optional(mtEffects, EffectsText);
    optional(mtSoundFile, SoundFile);
    always(mtFileName, FileName);
    always(mtStoreName, StoreName);
    optional(mtKeywords, Keywords);
    optional(mtDescription, Description);
    optional(mtRedEye, RedEyeText);
    optional(mtFurther1, FurtherText1);
    // The caption's colour, size, blend, font and style are saved only along with a caption;
    // without one they are lost on saving.
    if (!Caption.empty()) {
        always(mtCaption, Caption);
        number(mtCaptionColour, CaptionColour);
        number(mtCaptionSize, CaptionSize);
        number(mtCaptionBlend, CaptionBlend);
        optional(mtCaptionFont, CaptionFont);
        optional(mtCaptionStyle, CaptionStyle);
    }
    always(mtKeyNumber, KeyNumber);
    optional(mtKeyCheck, KeyCheck);
    optional(mtFurther2, FurtherText2);
    if (Wallpaper) lines.Add(std::string(1, static_cast<char>(mtWallpaper)));
    if (AltSizesFlag) lines.Add(std::string(1, static_cast<char>(mtAltSizesFlag)));
    always(mtTypeTag, TypeTag);
    always(mtExtension, Extension);
}

int tNVMetaData::SlistToMeta(const TStringList& lines, int start, tNVReadProblems* problems) {
    // This is the only field that is reset. Others keep their old values when their line is
    // absent, so reading needs a freshly made record.
    TypeTag = "xxx";
    int i = start < 0 ? 0 : start;
    const int n = lines.Count();
    for (; i < n; ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        const auto tag = static_cast<unsigned char>(line[0]);
        // The closing line is not consumed: its index is returned, and ReadList decides whether a
        // new record or the end of the list follows.
        if (tag == mtRecordStart || tag == mtListEnd) break;
        std::string* field = nullptr;
        switch (tag) {
            case mtKeyNumber: field = &KeyNumber; break;
            case mtKeyCheck: field = &KeyCheck; break;
            case mtCaptionColour: field = &CaptionColour; break;
            case mtCaptionSize: field = &CaptionSize; break;
            case mtStoreName: field = &StoreName; break;
            case mtFileName: field = &FileName; break;
            case mtTypeTag: field = &TypeTag; break;
            case mtSizes: field = &SizesText; break;
            case mtName: field = &Name; break;
            case mtKeywords: field = &Keywords; break;
            case mtDescription: field = &Description; break;
            case mtCaption: field = &Caption; break;
            case mtFurther2: field = &FurtherText2; break;
            case mtAltSizes: field = &AltSizesText; break;
            case mtExtension: field = &Extension; break;
            case mtCaptionFont: field = &CaptionFont; break;
            case mtCaptionStyle: field = &CaptionStyle; break;
            case mtEffects: field = &EffectsText; break;
            case mtSoundFile: field = &SoundFile; break;
            case mtCaptionBlend: field = &CaptionBlend; break;
            case mtRedEye: field = &RedEyeText; break;
            case mtFolder: field = &Folder; break;
            case mtFurther1: field = &FurtherText1; break;
            case mtWallpaper: Wallpaper = true; break;
            case mtAltSizesFlag: AltSizesFlag = true; break;
            default:
                // Unknown lines are reported and skipped, so one of them does not cost the rest of
                // the record.
                if (tag >= kFirstTagByte && tag <= kLastTagByte)
                    Report(problems, i, "unknown tag 0x" + IntToHex(tag, 2) + ", line skipped");
                else
                    Report(problems, i, "no tag at the start of the line, line skipped");
                break;
        }
        if (field) *field = nvText::UnescapeLineBreaks(std::string_view(line).substr(1));
        // "jpg" becomes ".jpg", while a single character stays as it is. Repeating this after
        // later lines changes nothing more.
        if (Extension.size() > 1 && Extension[0] != '.') Extension.insert(Extension.begin(), '.');
        // A category other than "General" overrides the store name found in the file.
        if (Category != kGeneral) StoreName = Category;
    }
    // Decided after the loop, since the key number may stand on any line of the record.
    scrambled_ = KeyNumberValue() != 0;
    return i;
}

void tNVMetaData::Scramble(const std::string& key, bool unscramble) {
    // Both directions must cover the same fields. File name, folder and key number stay readable,
    // so a locked item can still be located and its key looked up.
    for (std::string* s : {&Name, &Keywords, &Description, &Caption, &FurtherText2})
        nvText::ScrambleBuffer(*s, key, unscramble);
}

void tNVMetaData::EncryptMeta(const tNVKeyRing& ring) {
    if (scrambled_) return;
    const int32_t number = KeyNumberValue();
    // Number 0 means the item is not locked. A number whose key is not on the ring likewise leaves
    // the texts plain and scrambled_ false.
    if (number == 0) return;
    const std::string key = ring.KeyByNumber(number);
    if (key.empty()) return;
    Scramble(key, false);
    scrambled_ = true;
    // Runs after the scrambling, so the salt comes from the scrambled texts the record shows
    // anyway, not from the plain ones.
    KeyCheck = nvText::KeyCheckValue(key, FileName + '\n' + Name + '\n' + Keywords + '\n' + Description + '\n' + Caption);
}

bool tNVMetaData::UnscrambleMeta(const tNVKeyRing& ring) {
    if (!scrambled_) return false;
    const int32_t number = KeyNumberValue();
    const std::string key = number == 0 ? std::string() : ring.KeyByNumber(number);
    if (key.empty()) return false;
    // A record without a check value is opened on the key number alone. When a value is present
    // and does not match, the texts stay scrambled and untouched.
    if (!KeyCheck.empty() && !nvText::KeyCheckMatches(key, KeyCheck)) return false;
    Scramble(key, true);
    scrambled_ = false;
    // The value belonged to the scrambled form. The key number is kept, so EncryptMeta can lock
    // the item again and make a new value.
    KeyCheck.clear();
    return true;
}

std::string tNVMetaData::ItemCaption() const { return Caption == " " ? std::string() : Caption; }

std::string tNVMetaData::ItemExtension() const {
    if (!Extension.empty() || StoreName.find(".db") == std::string::npos) return Extension;
    static const struct {
        char letter;
        const char* ext;
    } kLetters[] = {{'a', ".avi"}, {'g', ".gif"}, {'m', ".mpg"}, {'t', ".txt"},    {'f', ".rtf"},
                    {'h', ".htm"}, {'w', ".mp3"}, {'c', ".zelcat"}, {'p', ".zelpl"}, {'r', ".rm"}};
    for (const auto& l : kLetters) {
        // The order of the table decides, not the order in the name: "1tg" gives ".gif", because
        // 'g' is tried before 't'. A letter whose first occurrence opens the name does not count.
        const size_t at = FileName.find(l.letter);
        if (at != std::string::npos && at >= 1) return l.ext;
    }
    return {};
}

int32_t tNVMetaData::NumberOf(const std::string& text) { return StrToIntDef(text, 0); }

std::string tNVMetaData::ItemClassKey() const {
    // Tested first, so an .rtf extension wins over whatever type tag the record has.
    if (SameText(Extension, ".rtf")) return "rtf";
    if (TypeTag == "gif") return "jpeg";
    if (TypeTag == "avi") return "mpeg";
    if (TypeTag == "music") return "rm";
    if (TypeTag == "pl" && SameText(Extension, ".zelpd")) return kFolderItemClass;
    return TypeTag;
}

bool tNVMetaData::OpensEmbeddedList() const {
    const std::string key = ItemClassKey();
    // An empty file name means that the list's records follow directly in the same text. ReadList
    // depends on this answer to know whether to descend.
    return (key == "pl" || key == "sr") && FileName.empty();
}

tNVPlayItem* tNVMetaData::MetaToItem(tNVPlayList* owner) const {
    try {
        auto& makers = Makers();
        auto it = makers.find(ItemClassKey());
        // The maker registered under the empty key serves classes without one of their own. An
        // exception from a maker ends up as a null result, the same as having no maker.
        if (it == makers.end()) it = makers.find("");
        if (it == makers.end()) return nullptr;
        return it->second(*this, owner);
    } catch (...) {
        return nullptr;
    }
}

tNVItemMaker tNVMetaData::RegisterItemMaker(const std::string& classKey, tNVItemMaker maker) {
    auto& makers = Makers();
    tNVItemMaker previous;
    auto it = makers.find(classKey);
    if (it != makers.end()) {
        // The old maker is handed back so that a caller can restore it later. Passing an empty
        // maker just removes the entry.
        previous = std::move(it->second);
        makers.erase(it);
    }
    if (maker) makers[classKey] = std::move(maker);
    return previous;
}

void tNVMetaData::ClearItemMakers() { Makers().clear(); }

// ---- lists ----

bool tNVMetaList::operator==(const tNVMetaList& other) const {
    // Closed takes part, so a list that was cut short differs from a complete one with equal
    // entries.
    if (Folder != other.Folder || Closed != other.Closed || Entries.size() != other.Entries.size()) return false;
    for (size_t i = 0; i < Entries.size(); ++i) {
        const Entry& a = Entries[i];
        const Entry& b = other.Entries[i];
        // The negations compare presence first; contents are compared only when both sides exist,
        // so null pointers are not followed.
        if (!a.Meta != !b.Meta || (a.Meta && !(*a.Meta == *b.Meta))) return false;
        if (!a.SubList != !b.SubList || (a.SubList && !(*a.SubList == *b.SubList))) return false;
    }
    return true;
}

namespace {

// An embedded list is never a folder list: only the outermost list has a
// folder line (inside, it would be read as the owning record's field).
void WriteList(const tNVMetaList& list, TStringList& lines, bool outermost) {
    if (outermost && !list.Folder.empty()) lines.Add(Line(mtFolder, list.Folder));
    for (const auto& e : list.Entries) {
        if (e.Meta) e.Meta->MetaToSlist(lines);
        // A sublist must directly follow a record for which OpensEmbeddedList is true, and such a
        // record needs a sublist, even an empty one. Otherwise the end lines pair up with the
        // wrong lists when read back.
        if (e.SubList) WriteList(*e.SubList, lines, false);
    }
    // Written for empty lists too, and whatever Closed says, so saving a list that was cut short
    // gives it an end.
    lines.Add(std::string(1, static_cast<char>(mtListEnd)));
}

int ReadList(const TStringList& lines, int start, tNVMetaList& list, tNVEnvironment* environment,
             const std::string& category, tNVReadProblems* problems, int depth) {
    const int n = lines.Count();
    int i = start < 0 ? 0 : start;
    while (i < n) {
        const std::string& line = lines[i];
        const auto tag = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
        if (tag == mtListEnd) {
            list.Closed = true;
            return i + 1;
        }
        if (tag != mtRecordStart) {
            if (tag == mtFolder && depth == 0) {
                // The first folder line wins, and a folder already set by the caller is kept.
                if (list.Folder.empty()) list.Folder = nvText::UnescapeLineBreaks(std::string_view(line).substr(1));
            } else if (!line.empty()) {
                Report(problems, i, "line outside any record, skipped");
            }
            ++i;
            continue;
        }
        ++i;
        if (i >= n) break;
        tNVMetaList::Entry entry;
        entry.Meta = std::make_unique<tNVMetaData>(environment, category);
        i = entry.Meta->SlistToMeta(lines, i, problems);
        if (entry.Meta->OpensEmbeddedList()) {
            // Bounds the recursion. With a limit of 3, depths 0, 1 and 2 are read as lists;
            // records of a deeper one join the parent, and its end line then closes that parent.
            if (depth + 1 >= kMaxListDepth) {
                Report(problems, i, Format("lists nested deeper than %d levels: this one is read into its parent",
                                           {kMaxListDepth}));
            } else {
                entry.SubList = std::make_unique<tNVMetaList>();
                i = ReadList(lines, i, *entry.SubList, environment, category, problems, depth + 1);
            }
        }
        list.Entries.push_back(std::move(entry));
    }
    // Reached only when the lines run out. Closed stays false, and every enclosing list runs into
    // the same end and reports it too.
    Report(problems, n > 0 ? n - 1 : 0, "the list has no end line: the file may be cut short");
    return n;
}

}  // namespace

void WriteMetaList(const tNVMetaList& list, TStringList& lines) { WriteList(list, lines, true); }

int ReadMetaList(const TStringList& lines, int start, tNVMetaList& list, tNVEnvironment* environment,
                 const std::string& category, tNVReadProblems* problems) {
    // Entries are appended and Closed is not reset, so the caller should pass a new list.
    return ReadList(lines, start, list, environment, category, problems, 0);
}

bool LoadMetaListFile(const std::string& path, tNVMetaList& list, tNVEnvironment* environment,
                      const std::string& category, tNVReadProblems* problems) {
    TStringList lines;
    try {
        lines.SetText(ReadFileBytes(path));
    } catch (const Exception& e) {
        Report(problems, -1, "cannot read " + path + ": " + e.Message());
        return false;
    }
    const int end = ReadMetaList(lines, 0, list, environment, category, problems);
    int unread = 0;
    for (int i = end; i < lines.Count(); ++i)
        if (!lines[i].empty()) ++unread;
    if (unread > 0)
        Report(problems, end, Format("%d lines after the end of the list were not read", {unread}));
    // True means that the file could be read, not that it was complete; for that, look at
    // list.Closed and the reported problems.
    return true;
}

void SaveMetaListFile(const std::string& path, const tNVMetaList& list) {
    TStringList lines;
    WriteMetaList(list, lines);
    // The full text is built in memory before the file is touched. Errors are not caught here,
    // unlike in loading, so they reach the caller.
    AtomicWriteFile(path, lines.Text());
}

}  // namespace orv
