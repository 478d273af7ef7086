#pragma once
// TStringList: an ordered list of strings, each with an attached object,
// optionally sorted, with VCL's duplicate rules and text forms.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Object.h"

namespace orv {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TObject {
public:
    TStringList() = default;
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);
    ~TStringList() override;

    // ---- state ----
    int Count() const { return static_cast<int>(items_.size()); }
    bool Sorted() const { return sorted_; }
    /// Turning sorting on sorts the list at once.
    void SetSorted(bool on);
    TDuplicates Duplicates() const { return dups_; }
    void SetDuplicates(TDuplicates d) { dups_ = d; }
    /// Comparisons ignore ASCII case unless this is set (then: by byte).
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool on);
    /// When set, the list deletes the objects attached to its entries.
    bool OwnsObjects() const { return ownsObjects_; }
    void SetOwnsObjects(bool on) { ownsObjects_ = on; }

    // ---- access; an index outside 0..Count-1 raises EStringListError ----
    const std::string& operator[](int i) const { return Get(i); }
    const std::string& Get(int i) const;
    /// Replaces entry i (not allowed on a sorted list).
    void Put(int i, std::string_view s);
    TObject* Objects(int i) const;
    void PutObject(int i, TObject* obj);

    // ---- changing ----
    /// Adds at the end, or at the sorted place; on a sorted list a duplicate
    /// is ignored (returns the existing index), accepted, or raises.
    int Add(std::string_view s);
    int AddObject(std::string_view s, TObject* obj);
    void AddStrings(const TStringList& other);
    /// Inserting into a sorted list raises EStringListError.
    void Insert(int i, std::string_view s);
    void InsertObject(int i, std::string_view s, TObject* obj);
    void Delete(int i);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    void Sort();
    /// Sorts with a comparison that returns <0, 0, >0 (VCL's CustomSort).
    void CustomSort(const std::function<int(const TStringList&, int, int)>& cmp);

    // ---- searching ----
    /// Binary search of a sorted list: true when found; `index` is the match
    /// (the first of equal entries when duplicates are accepted) or the
    /// place the string would be inserted.
    bool Find(std::string_view s, int& index) const;
    int IndexOf(std::string_view s) const;
    int IndexOfObject(const TObject* obj) const;
    int IndexOfName(std::string_view name) const;
    /// Compares two strings as this list does.
    int CompareStrings(std::string_view a, std::string_view b) const;

    // ---- name=value pairs ----
    std::string Names(int i) const;
    std::string ValueFromIndex(int i) const;
    std::string Values(std::string_view name) const;
    /// Sets the value of `name`; an empty value deletes the entry.
    void SetValues(std::string_view name, std::string_view value);

    // ---- text forms ----
    /// Entries joined by "," with VCL's quoting: an entry holding a
    /// character <= ' ', a '"' or a ',' is put in quotes with inner quotes
    /// doubled; a list of one empty entry is `""`.
    std::string CommaText() const;
    /// Clears the list and adds the entries of a comma text: entries are
    /// separated by commas or blanks; a quoted entry may hold both.
    void SetCommaText(std::string_view text);
    char Delimiter() const { return delimiter_; }
    void SetDelimiter(char c) { delimiter_ = c; }
    char QuoteChar() const { return quote_; }
    void SetQuoteChar(char c) { quote_ = c; }
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);
    /// Every entry followed by CR LF.
    std::string Text() const;
    /// Clears and adds the lines of `text`, split at CR, LF or CR LF.
    void SetText(std::string_view text);

    /// Reads the file's lines; raises EFOpenError when it cannot be opened.
    void LoadFromFile(const std::string& path);
    /// Writes Text() through a temporary file renamed over the target;
    /// raises EFCreateError or EWriteError and leaves an old file whole.
    void SaveToFile(const std::string& path) const;

    std::vector<std::string> ToVector() const;

private:
    struct Entry {
        std::string s;
        TObject* obj = nullptr;
    };
    void check(int i) const;
    void freeObject(TObject* obj);

    std::vector<Entry> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    bool ownsObjects_ = false;
    TDuplicates dups_ = TDuplicates::dupIgnore;
    char delimiter_ = ',';
    char quote_ = '"';
};

}  // namespace orv
