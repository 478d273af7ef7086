/*
 * Wraps a string list so that its owning control hears of changes to the rows. A method changes
 * the list first, then tells the listener what happened, then, except in PutObject, lets it
 * settle. While an update is open the settling call is held back, but the row notices still go
 * out. Single-row changes name their row, while bulk changes report a reset.
 */
#include "platform/ui/ItemStrings.h"

namespace orv {

void TItemStrings::settled() {
    if (updating_ == 0) listener_->itemsSettled();
}

void TItemStrings::EndUpdate() {
    // An extra EndUpdate does not take the count below zero. With two nested updates only the
    // outer end settles.
    if (updating_ > 0) --updating_;
    settled();
}

void TItemStrings::Put(int i, std::string_view s) {
    list_.Put(i, s);
    listener_->itemChanged(i);
    settled();
}

void TItemStrings::PutObject(int i, TObject* obj) {
    list_.PutObject(i, obj);
    listener_->itemChanged(i);
}

int TItemStrings::AddObject(std::string_view s, TObject* obj) {
    const int before = list_.Count();
    const int i = list_.AddObject(s, obj);
    // An unchanged count means no row was added, so the listener is told nothing.
    if (list_.Count() > before) {
        listener_->itemInserted(i);
        settled();
    }
    return i;
}

void TItemStrings::InsertObject(int i, std::string_view s, TObject* obj) {
    list_.InsertObject(i, s, obj);
    listener_->itemInserted(i);
    settled();
}

void TItemStrings::Delete(int i) {
    list_.Delete(i);
    listener_->itemDeleted(i);
    settled();
}

void TItemStrings::Clear() {
    list_.Clear();
    listener_->itemsReset();
    settled();
}

void TItemStrings::Exchange(int a, int b) {
    list_.Exchange(a, b);
    listener_->itemsReset();
    settled();
}

void TItemStrings::Move(int from, int to) {
    list_.Move(from, to);
    listener_->itemsReset();
    settled();
}

void TItemStrings::Assign(const TStringList& other) {
    list_.Clear();
    for (int i = 0; i < other.Count(); ++i) list_.AddObject(other[i], other.Objects(i));
    listener_->itemsReset();
    settled();
}

void TItemStrings::AddStrings(const TStringList& other) {
    for (int i = 0; i < other.Count(); ++i) list_.AddObject(other[i], other.Objects(i));
    listener_->itemsReset();
    settled();
}

void TItemStrings::SetText(std::string_view text) {
    // Parsed into a temporary list so that the listener gets one reset instead of a notice for
    // every line.
    TStringList t;
    t.SetText(text);
    Assign(t);
}

void TItemStrings::SetCommaText(std::string_view text) {
    TStringList t;
    t.SetCommaText(text);
    Assign(t);
}

void TItemStrings::setSorted(bool on) {
    if (on == list_.Sorted()) return;
    list_.SetSorted(on);
    listener_->itemsReset();
    settled();
}

}  // namespace orv
