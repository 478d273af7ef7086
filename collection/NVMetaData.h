#pragma once
// The item record: a play item's persistent fields as strings, and their
// line form in playlist files (.zelpl), folder-information files (.zelpd) and
// the sub-lists nested in them.
//
// A record line is one raw tag byte followed by the field's value; a flag is
// the tag byte alone. Lines are byte strings: the tag is never decoded as
// text and values are UTF-8. Files are written with CR LF line ends and read
// with CR, LF or CR LF. A value never holds a line break: every text value is
// written with its line breaks escaped (nvText::EscapeLineBreaks) and read
// back unescaped, so multi-line texts and texts holding the escapes survive.
//
// The record keeps its texts as they are (unescaped); a scrambled record keeps
// them scrambled and says so (IsScrambled). Scrambling works on the plain
// texts, before the line form escapes them, so a locked multi-line caption
// reads back exactly.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class TStringList;
class tNVEnvironment;
class tNVKeyRing;
class tNVPlayItem;
class tNVPlayList;

/// The tag bytes of record and list lines.
enum tNVMetaTag : unsigned char {
    mtKeyNumber = 0xC8,
    mtCaptionColour = 0xC9,
    mtCaptionSize = 0xCA,
    mtStoreName = 0xCB,
    mtFileName = 0xCC,
    mtTypeTag = 0xCD,
    mtSizes = 0xCE,
    mtName = 0xCF,
    mtKeywords = 0xD0,
    mtDescription = 0xD1,
    mtCaption = 0xD2,
    mtFurther2 = 0xD3,
    mtAltSizes = 0xD4,
    mtExtension = 0xD5,
    mtWallpaper = 0xD6,
    mtCaptionFont = 0xD7,
    mtCaptionStyle = 0xD8,
    mtKeyCheck = 0xDA,
    mtRecordStart = 0xDD,
    mtListEnd = 0xDE,
    mtEffects = 0xDF,
    mtSoundFile = 0xE0,
    mtAltSizesFlag = 0xE1,
    mtCaptionBlend = 0xE2,
    mtRedEye = 0xE3,
    mtFolder = 0xE4,
    mtFurther1 = 0xE5,
};

/// The lowest and highest byte that counts as a tag at the start of a line.
inline constexpr unsigned char kFirstTagByte = 0xC4;
inline constexpr unsigned char kLastTagByte = 0xE5;

/// Where reading found something it could not use. Line numbers count from 1.
struct tNVReadProblem {
    int Line = 0;
    std::string Text;
};
using tNVReadProblems = std::vector<tNVReadProblem>;

class tNVMetaData;

/// Makes an item of one class from a record: constructs it (environment,
/// file name, owner list, the record's category as store name, name; a
/// folder item also gets the folder), appends it to the owner list when one
/// is given, copies the record into it (CopyTheMeta) and returns it. Without
/// an owner list the caller owns the item. A maker that throws must leave
/// nothing behind in the owner list.
using tNVItemMaker = std::function<tNVPlayItem*(const tNVMetaData& meta, tNVPlayList* owner)>;

class tNVMetaData {
public:
    /// An empty record: every text empty, both flags off, store name and
    /// category set to `category` ("General" when empty). The environment is
    /// only handed on to the items the record makes.
    explicit tNVMetaData(tNVEnvironment* environment = nullptr, const std::string& category = "General");

    // ---- the fields, in record order ----
    std::string SizesText;          ///< 0xCE
    std::string AltSizesText;       ///< 0xD4; read, never written
    std::string EffectsText;        ///< 0xDF
    std::string Name;               ///< 0xCF
    std::string Folder;             ///< 0xE4, folder items only
    std::string FileName;           ///< 0xCC
    std::string SoundFile;          ///< 0xE0
    std::string Keywords;           ///< 0xD0, comma text
    std::string Description;        ///< 0xD1
    std::string RedEyeText;         ///< 0xE3
    std::string FurtherText1;       ///< 0xE5, kept and written back
    bool Wallpaper = false;         ///< 0xD6
    std::string Caption;            ///< 0xD2
    std::string CaptionStyle;       ///< 0xD8
    std::string CaptionFont;        ///< 0xD7
    std::string CaptionColour;      ///< 0xC9, decimal
    std::string CaptionSize;        ///< 0xCA, decimal
    std::string CaptionBlend;       ///< 0xE2, decimal
    std::string KeyNumber;          ///< 0xC8, decimal; "0" or empty: not scrambled
    /// 0xDA, written after the key number: the check value of the key that
    /// scrambled the texts (nvText::KeyCheckValue); empty in plain records
    /// and in files written before it existed.
    std::string KeyCheck;
    std::string FurtherText2;       ///< 0xD3, scrambled with the user texts
    std::string StoreName;          ///< 0xCB
    std::string Extension;          ///< 0xD5, lower case with its "."
    std::string TypeTag;            ///< 0xCD
    std::string Category;           ///< not written
    tNVEnvironment* Environment = nullptr;
    bool AltSizesFlag = false;      ///< 0xE1

    bool operator==(const tNVMetaData&) const = default;

    // ---- line form ----
    /// Appends the record's lines: 0xDD, then the fields in their fixed
    /// order; optional fields only when not empty, the caption attributes
    /// only with a caption, colour, size and blend only when neither empty
    /// nor "0". The alternate sizes text is never written.
    void MetaToSlist(TStringList& lines) const;
    /// Reads one record's fields from line `start` on (the line after its
    /// 0xDD). Stops before the next 0xDD or 0xDE line and returns its index,
    /// or the line count when the lines run out. Unknown tags and lines
    /// without a tag are skipped (and reported when `problems` is given);
    /// empty lines are skipped silently. The type tag starts as "xxx"; a key
    /// number other than 0 marks the texts as scrambled.
    int SlistToMeta(const TStringList& lines, int start, tNVReadProblems* problems = nullptr);

    // ---- scrambling ----
    /// Scrambles name, keywords, description, caption and further text 2
    /// with the ring's key of the record's key number, unless they are
    /// scrambled already or there is no such key (a still locked item is then
    /// written back unchanged). Calling it twice scrambles once.
    void EncryptMeta(const tNVKeyRing& ring);
    /// Scrambling also sets the key's check value. The inverse of
    /// EncryptMeta on the same five texts: true when the texts were
    /// scrambled, the ring holds the key and the record's check value (when
    /// it has one) is that key's; the check value is then cleared.
    bool UnscrambleMeta(const tNVKeyRing& ring);
    /// True while the five texts are in their scrambled form.
    bool IsScrambled() const { return scrambled_; }
    /// Declares the state of the texts (an item copied in that is locked).
    void SetScrambled(bool on) { scrambled_ = on; }
    /// The key number as an integer (0 when empty or not a number).
    int32_t KeyNumberValue() const { return NumberOf(KeyNumber); }

    // ---- item side ----
    /// Copies the item's persistent fields into the record. Defined with the
    /// play item, which knows its fields.
    void ItemToMeta(tNVPlayItem& item);
    /// Copies the record into an existing item. Defined with the play item.
    void CopyTheMeta(tNVPlayItem& item) const;

    /// The caption an item gets: a caption of exactly one blank is empty.
    std::string ItemCaption() const;
    /// The extension an item gets: the record's; when that is empty and the
    /// store name contains ".db", the one the file name's letters name (a
    /// letter counts only when it first occurs at the second position or
    /// later: a .avi, g .gif, m .mpg, t .txt, f .rtf, h .htm, w .mp3,
    /// c .zelcat, p .zelpl, r .rm, first hit wins). An empty extension stays
    /// empty.
    std::string ItemExtension() const;
    /// A record number: the decimal value, 0 when empty or not a number.
    static int32_t NumberOf(const std::string& text);

    // ---- the item factory ----
    /// The class the record makes: an ".rtf" extension gives "rtf"; "gif" is
    /// made as "jpeg", "avi" as "mpeg", "music" as "rm"; "pl" with the
    /// extension ".zelpd" as the folder item (kFolderItemClass); every other
    /// tag as itself.
    std::string ItemClassKey() const;
    /// True when the item made from this record owns a sub-list written
    /// inline after it: a plain playlist item or a search-results list
    /// ("sr") without a file name.
    bool OpensEmbeddedList() const;
    /// Makes the item of the record's class with the maker registered for
    /// it, or with the base maker (key "") when none is; appends it to
    /// `owner`. Returns none when no maker fits or the maker throws.
    tNVPlayItem* MetaToItem(tNVPlayList* owner) const;

    static constexpr const char* kFolderItemClass = "pl.dir";
    /// Registers (or with an empty function removes) the maker of a class;
    /// returns the maker it replaces (empty when none).
    static tNVItemMaker RegisterItemMaker(const std::string& classKey, tNVItemMaker maker);
    static void ClearItemMakers();

private:
    void Scramble(const std::string& key, bool unscramble);
    bool scrambled_ = false;
};

/// A list of records as a file holds it: an optional folder line, then the
/// records; a record that opens an embedded list (OpensEmbeddedList) is
/// followed by its sub-list, and every list ends with a 0xDE line.
/// Only the outermost list can be a folder list: an embedded list's folder
/// is neither written nor read.
struct tNVMetaList {
    struct Entry {
        std::unique_ptr<tNVMetaData> Meta;
        std::unique_ptr<tNVMetaList> SubList;  ///< embedded list, or none
    };
    std::string Folder;  ///< the 0xE4 line; empty: none
    std::vector<Entry> Entries;
    bool Closed = false;  ///< its 0xDE line was read

    bool operator==(const tNVMetaList& other) const;
};

/// Deepest nesting of embedded lists that is read; a deeper record is read
/// as a record of its parent list (and reported).
inline constexpr int kMaxListDepth = 64;

/// Appends the list's lines: folder line, records (each followed by its
/// embedded sub-list), 0xDE.
void WriteMetaList(const tNVMetaList& list, TStringList& lines);
/// Reads one list from line `start` on into `list` (records made with the
/// environment and category) and returns the index after its 0xDE, or the
/// line count when the lines run out first (reported: the list is then not
/// closed). Records read before a fault are kept.
int ReadMetaList(const TStringList& lines, int start, tNVMetaList& list, tNVEnvironment* environment,
                 const std::string& category, tNVReadProblems* problems = nullptr);
/// Reads a whole record file into `list`. False, with the reason in
/// `problems`, when the file cannot be read; lines after the list's end are
/// reported. Never writes anything.
bool LoadMetaListFile(const std::string& path, tNVMetaList& list, tNVEnvironment* environment,
                      const std::string& category, tNVReadProblems* problems = nullptr);
/// Writes the list through a temporary file renamed over `path`; raises
/// EFCreateError or EWriteError and leaves an old file whole.
void SaveMetaListFile(const std::string& path, const tNVMetaList& list);

}  // namespace orv
