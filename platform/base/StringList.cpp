/*
 * Keeps a list of strings, each with an optional object pointer, and converts it to and from
 * delimited, comma-separated and line text. The text readers clear the list and pass each piece
 * through Add to AddObject, where the sorted position and the duplicate rule are applied. A sorted
 * list is searched by halving in Find, so its entries must stay in CompareStrings order; Put and
 * InsertObject therefore refuse to work on one. The name and value methods treat the same strings
 * as name=value lines. Delete and Clear free the objects when the list owns them.
 */
#include "platform/base/StringList.h"

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"

namespace orv {

// The entries' object pointers are copied, not the objects. The copy does not own them, so an
// owning source stays the only one to delete them, and the copy's pointers are valid only as long
// as those objects live.
TStringList::TStringList(const TStringList& other)
    : TObject(other),
      items_(other.items_),
      sorted_(other.sorted_),
      caseSensitive_(other.caseSensitive_),
      ownsObjects_(false),
      dups_(other.dups_),
      delimiter_(other.delimiter_),
      quote_(other.quote_) {}

TStringList& TStringList::operator=(const TStringList& other) {
    if (this == &other) return *this;
    // Clear runs first, while ownsObjects_ still tells whether the old objects are this list's to
    // free.
    Clear();
    items_ = other.items_;
    sorted_ = other.sorted_;
    caseSensitive_ = other.caseSensitive_;
    ownsObjects_ = false;
    dups_ = other.dups_;
    delimiter_ = other.delimiter_;
    quote_ = other.quote_;
    return *this;
}

TStringList::~TStringList() { Clear(); }

void TStringList::check(int i) const {
    if (i < 0 || i >= Count())
        throw EStringListError("List index out of bounds (" + std::to_string(i) + ")");
}

void TStringList::freeObject(TObject* obj) {
    if (ownsObjects_) delete obj;
}

void TStringList::SetSorted(bool on) {
    if (on == sorted_) return;
    if (on) Sort();
    sorted_ = on;
}

void TStringList::SetCaseSensitive(bool on) {
    if (on == caseSensitive_) return;
    caseSensitive_ = on;
    // The order depends on the comparison rule, and the binary search in Find would miss entries
    // left in the old order.
    if (sorted_) Sort();
}

const std::string& TStringList::Get(int i) const {
    check(i);
    return items_[static_cast<size_t>(i)].s;
}

void TStringList::Put(int i, std::string_view s) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    check(i);
    items_[static_cast<size_t>(i)].s = std::string(s);
}

TObject* TStringList::Objects(int i) const {
    check(i);
    return items_[static_cast<size_t>(i)].obj;
}

void TStringList::PutObject(int i, TObject* obj) {
    check(i);
    items_[static_cast<size_t>(i)].obj = obj;
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    return caseSensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

int TStringList::Add(std::string_view s) { return AddObject(s, nullptr); }

int TStringList::AddObject(std::string_view s, TObject* obj) {
    int index;
    if (!sorted_) {
        index = Count();
    } else if (Find(s, index)) {
        // The new object is not stored in this case; the index returned is that of the entry
        // already there.
        if (dups_ == TDuplicates::dupIgnore) return index;
        if (dups_ == TDuplicates::dupError)
            throw EStringListError("String list does not allow duplicates");
    }
    // On a sorted list an accepted duplicate goes in front of its equals, because Find then gives
    // the index of the first one.
    items_.insert(items_.begin() + index, Entry{std::string(s), obj});
    return index;
}

void TStringList::AddStrings(const TStringList& other) {
    for (int i = 0; i < other.Count(); ++i) AddObject(other.Get(i), other.Objects(i));
}

void TStringList::Insert(int i, std::string_view s) { InsertObject(i, s, nullptr); }

void TStringList::InsertObject(int i, std::string_view s, TObject* obj) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    // An index equal to Count() is allowed and appends.
    if (i < 0 || i > Count())
        throw EStringListError("List index out of bounds (" + std::to_string(i) + ")");
    items_.insert(items_.begin() + i, Entry{std::string(s), obj});
}

void TStringList::Delete(int i) {
    check(i);
    // Unlink the entry before freeing its object, so a destructor that looks at the list no longer
    // finds it.
    TObject* obj = items_[static_cast<size_t>(i)].obj;
    items_.erase(items_.begin() + i);
    freeObject(obj);
}

void TStringList::Clear() {
    std::vector<Entry> old;
    // The swap empties the list before the objects are destroyed, so their destructors cannot
    // reach a freed object through it.
    old.swap(items_);
    if (ownsObjects_)
        for (auto& e : old) delete e.obj;
}

void TStringList::Exchange(int a, int b) {
    check(a);
    check(b);
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void TStringList::Move(int from, int to) {
    if (from == to) return;
    check(from);
    check(to);
    Entry e = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    // The target index counts in the list without the moved entry: Move(0, 2) on a, b, c, d gives
    // b, c, a, d.
    items_.insert(items_.begin() + to, std::move(e));
}

void TStringList::Sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Entry& a, const Entry& b) { return CompareStrings(a.s, b.s) < 0; });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& cmp) {
    // Sort an index permutation, then apply it, so the comparison sees the
    // list as it was.
    std::vector<int> idx(items_.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return cmp(*this, a, b) < 0; });
    std::vector<Entry> sortedItems;
    sortedItems.reserve(items_.size());
    // idx[k] is the old index of the entry that belongs at place k. Entries move only after the
    // sort is done, so a comparison that throws leaves the list unchanged.
    for (int i : idx) sortedItems.push_back(std::move(items_[static_cast<size_t>(i)]));
    items_ = std::move(sortedItems);
}

// Needs the entries in CompareStrings order. On a miss, index is the place where s has to be
// inserted to keep that order, which AddObject uses directly.
bool TStringList::Find(std::string_view s, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int c = CompareStrings(items_[static_cast<size_t>(mid)].s, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            // With dupAccept an equal entry does not end the search, which goes on to the left:
            // for b in a, b, b, c it probes 1, then 0, and ends with index 1, the first b.
            // Otherwise setting lo to mid ends the loop at the match.
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (dups_ != TDuplicates::dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int TStringList::IndexOf(std::string_view s) const {
    if (sorted_) {
        int i;
        return Find(s, i) ? i : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(items_[static_cast<size_t>(i)].s, s) == 0) return i;
    return -1;
}

int TStringList::IndexOfObject(const TObject* obj) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)].obj == obj) return i;
    return -1;
}

// Scans from the front even when sorted, as Find compares whole lines and not names. A line
// without an equals sign matches no name, not even an empty one.
int TStringList::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = items_[static_cast<size_t>(i)].s;
        size_t eq = s.find('=');
        if (eq != std::string::npos && CompareStrings(std::string_view(s).substr(0, eq), name) == 0) return i;
    }
    return -1;
}

std::string TStringList::Names(int i) const {
    const std::string& s = Get(i);
    size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int i) const {
    const std::string& s = Get(i);
    // Only the first equals sign splits: a=b=c has the name a and the value b=c.
    size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

// An absent name and a line with nothing after the equals sign both give an empty string.
std::string TStringList::Values(std::string_view name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValues(std::string_view name, std::string_view value) {
    int i = IndexOfName(name);
    // An empty value removes the line, if there is one, instead of storing a name with nothing
    // after it.
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    std::string line = std::string(name) + "=" + std::string(value);
    if (i < 0) {
        Add(line);
    } else if (sorted_) {
        TObject* obj = items_[static_cast<size_t>(i)].obj;
        // Erased directly and not through Delete, which would free an owned object. Adding the
        // line again puts it where its new text sorts.
        items_.erase(items_.begin() + i);
        AddObject(line, obj);
    } else {
        items_[static_cast<size_t>(i)].s = line;
    }
}

std::string TStringList::DelimitedText() const {
    // A single empty item would otherwise give an empty text, which reads back as no items at all.
    if (Count() == 1 && items_[0].s.empty()) return std::string(2, quote_);
    std::string out;
    for (size_t k = 0; k < items_.size(); ++k) {
        const std::string& s = items_[k].s;
        bool needQuote = false;
        for (char ch : s) {
            // Unsigned, so bytes of 128 and above, as in UTF-8 text, do not count as blanks.
            unsigned char c = static_cast<unsigned char>(ch);
            if (c <= ' ' || ch == quote_ || ch == delimiter_) {
                needQuote = true;
                break;
            }
        }
        if (k) out += delimiter_;
        if (needQuote) out += QuotedStr(s, quote_);
        else out += s;
    }
    return out;
}

// Blanks outside quotes separate items just as the delimiter does: with a comma as delimiter, "a
// b,,c" gives a, b, an empty item and c.
void TStringList::SetDelimitedText(std::string_view v) {
    Clear();
    size_t p = 0, n = v.size();
    auto blank = [&](size_t i) {
        unsigned char c = static_cast<unsigned char>(v[i]);
        return c >= 1 && c <= ' ';
    };
    // A NUL byte ends the text, as it does for the C string VCL walks.
    size_t nul = v.find('\0');
    if (nul != std::string_view::npos) n = nul;
    while (p < n && blank(p)) ++p;
    while (p < n) {
        std::string s;
        if (v[p] == quote_) {
            ++p;
            while (p < n) {
                if (v[p] == quote_) {
                    // A doubled quote inside a quoted item stands for one quote character; a
                    // single one closes the item. Without a closing quote the item runs to the end
                    // of the text.
                    if (p + 1 < n && v[p + 1] == quote_) {
                        s += quote_;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += v[p++];
            }
        } else {
            size_t start = p;
            while (p < n && static_cast<unsigned char>(v[p]) > ' ' && v[p] != delimiter_) ++p;
            s.assign(v.substr(start, p - start));
        }
        Add(s);
        while (p < n && blank(p)) ++p;
        if (p < n && v[p] == delimiter_) {
            // A delimiter at the very end stands before one more, empty item, which the outer loop
            // would not reach.
            if (p + 1 >= n) Add("");
            do {
                ++p;
            } while (p < n && blank(p));
        }
    }
}

std::string TStringList::CommaText() const {
    // Formatting through a temporary list keeps this list's own delimiter and quote out of the
    // result.
    TStringList tmp;
    tmp.items_ = items_;
    return tmp.DelimitedText();
}

void TStringList::SetCommaText(std::string_view text) {
    char d = delimiter_, q = quote_;
    delimiter_ = ',';
    quote_ = '"';
    SetDelimitedText(text);
    delimiter_ = d;
    quote_ = q;
}

std::string TStringList::Text() const {
    std::string out;
    for (const auto& e : items_) {
        out += e.s;
        // The last item gets a line end too; SetText reads that back without adding an empty item.
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(std::string_view text) {
    Clear();
    size_t p = 0, n = text.size();
    while (p < n) {
        size_t start = p;
        while (p < n && text[p] != '\r' && text[p] != '\n') ++p;
        Add(text.substr(start, p - start));
        // CR, LF and CR LF each count as one line end, while LF CR counts as two with an empty
        // line between.
        if (p < n && text[p] == '\r') ++p;
        if (p < n && text[p] == '\n') ++p;
    }
}

void TStringList::LoadFromFile(const std::string& path) { SetText(ReadFileBytes(path)); }

void TStringList::SaveToFile(const std::string& path) const { AtomicWriteFile(path, Text()); }

std::vector<std::string> TStringList::ToVector() const {
    std::vector<std::string> v;
    v.reserve(items_.size());
    for (const auto& e : items_) v.push_back(e.s);
    return v;
}

}  // namespace orv
