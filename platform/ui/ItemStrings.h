#pragma once
// TItemStrings: the rows of a list or combo box. A string list with objects
// attached that tells its control about every change, so the control keeps
// its per-row state (selection) and its scroll range in step. The control
// owns it; the objects are not owned (as VCL's Items.Objects).

#include <string>
#include <string_view>

#include "platform/base/StringList.h"

namespace orv {

class TItemStrings {
public:
    /// What the owning control is told.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void itemInserted(int index) = 0;
        virtual void itemDeleted(int index) = 0;
        /// Every row may have changed (cleared, assigned, sorted, moved).
        virtual void itemsReset() = 0;
        /// Row text or object changed in place.
        virtual void itemChanged(int index) = 0;
        /// Called after changes when no update is open.
        virtual void itemsSettled() = 0;
    };

    explicit TItemStrings(Listener* l) : listener_(l) { list_.SetDuplicates(TDuplicates::dupAccept); }
    TItemStrings(const TItemStrings&) = delete;
    TItemStrings& operator=(const TItemStrings&) = delete;

    int Count() const { return list_.Count(); }
    /// Row i; outside 0..Count-1 raises EStringListError.
    const std::string& operator[](int i) const { return list_[i]; }
    const std::string& Get(int i) const { return list_.Get(i); }
    void Put(int i, std::string_view s);
    TObject* Objects(int i) const { return list_.Objects(i); }
    void PutObject(int i, TObject* obj);

    /// Adds at the end, or at the sorted place in a sorted box; returns the
    /// row.
    int Add(std::string_view s) { return AddObject(s, nullptr); }
    int AddObject(std::string_view s, TObject* obj);
    /// Inserting into a sorted box raises EStringListError.
    void Insert(int i, std::string_view s) { InsertObject(i, s, nullptr); }
    void InsertObject(int i, std::string_view s, TObject* obj);
    void Delete(int i);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    /// Replaces the rows with a copy of `other` (sorted when the box is).
    void Assign(const TStringList& other);
    void AddStrings(const TStringList& other);

    int IndexOf(std::string_view s) const { return list_.IndexOf(s); }
    int IndexOfObject(const TObject* obj) const { return list_.IndexOfObject(obj); }
    std::string Text() const { return list_.Text(); }
    void SetText(std::string_view text);
    std::string CommaText() const { return list_.CommaText(); }
    void SetCommaText(std::string_view text);

    /// Between BeginUpdate and EndUpdate (counted) the control does not
    /// re-lay itself out; EndUpdate does it once.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }

    /// The rows as a plain string list (a copy holds the same objects).
    const TStringList& List() const { return list_; }

    // For the owning control.
    void setSorted(bool on);
    bool sorted() const { return list_.Sorted(); }

private:
    void settled();
    TStringList list_;
    Listener* listener_;
    int updating_ = 0;
};

}  // namespace orv
