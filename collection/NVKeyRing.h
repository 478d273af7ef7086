#pragma once
// The key ring and the text scrambler.
//
// Locked items keep their name, keywords, description and caption in a
// scrambled form; an item record stores only the key number that says which
// secret key scrambled it. The secret keys are never stored: the user enters
// them at the "activity locker" prompt while the program runs, and each
// accepted key goes into the ring held in memory. The scrambler is a
// per-character shift: it hides texts from a casual look and is no protection
// against anyone who sets out to read them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Object.h"

namespace orv {

/// One entry of the key ring.
class tNVPWord : public TObject {
public:
    tNVPWord() = default;
    tNVPWord(int32_t number, std::string text) : KeyNumber(number), KeyText(std::move(text)) {}
    int32_t KeyNumber = 0;
    std::string KeyText;  ///< lower case
};

/// The keys entered during this run. Once it holds any key its first entry
/// is the empty key (number 0, empty text). Entries are never removed.
class tNVKeyRing {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }
    const tNVPWord& Entry(int i) const { return entries_.at(static_cast<size_t>(i)); }
    /// Adds an entry, first creating the empty key when the ring is empty.
    void Add(int32_t number, const std::string& lowerText);
    /// The text of the first entry with that number; empty when none.
    std::string KeyByNumber(int32_t number) const;
    /// The first entry whose text equals `lowerText`, or none.
    std::optional<tNVPWord> FindByText(std::string_view lowerText) const;

private:
    std::vector<tNVPWord> entries_;
};

/// The one ring of the running program (user-interface thread only).
tNVKeyRing& KeyRing();

/// The diagnostics access word the key prompt recognises unless the
/// settings name another.
inline constexpr const char* DefaultDiagnosticsAccessWord = "qiwk";

namespace nvText {

/// The scrambler's first character table: a character's 1-based position in
/// it is its shift (0 for a character not in it).
extern const std::string_view KeyTableA;
/// The same characters in another order; with table A it makes key numbers.
extern const std::string_view KeyTableB;

/// The shift of a key character (its position in table A, 0 when absent).
int KeyShift(unsigned char c);
/// Sum over the lower-cased key's characters of their positions in table A
/// plus table B.
int32_t KeyNumberOf(std::string_view key);
/// True when scrambling with the key would change a text: some key
/// character that the scrambler uses has a non-zero shift.
bool KeyChangesTexts(std::string_view key);

/// The "activity locker": asks for a new secret key twice, checks it and
/// adds it to the ring with its key number. `result` is the accepted key (as
/// typed), the diagnostics access word when that was typed first (the ring
/// is then not touched; an empty access word is never recognised), or empty
/// when the user cancelled. Every refusal is a message and a new prompt; a
/// key that would leave texts unchanged, or whose number is already used by
/// a different key on the ring, is refused as well, so it cannot later
/// "unlock" another key's texts into garbage.
void NewSecretKey(std::string& result, const std::string& accessWord, tNVKeyRing& ring = KeyRing());

/// The text of the first ring entry with that number; empty when none.
std::string KeyByNumber(int32_t number, const tNVKeyRing& ring = KeyRing());

/// Asks for a key that is already on the ring (a blank entry gives the empty
/// key) and returns its entry; none when the ring is empty, the user
/// cancelled or the key is not on the ring (each with its message).
std::optional<tNVPWord> AskKeyToDecrypt(const tNVKeyRing& ring = KeyRing());

/// A short check value of a key, written beside the key number of a
/// scrambled record: 8 hex digits of salt, taken from `saltSource` (the
/// record's own texts), then 6 hex digits of a keyed hash (HMAC-SHA-256) of
/// the salt under the lower-cased key. It neither holds nor gives back the
/// key, and the salt keeps it from being the same for every record of one
/// key. Another key of the same key number (an anagram) gives another value.
std::string KeyCheckValue(std::string_view key, std::string_view saltSource);
/// True when `check` is a well-formed check value made with this key.
bool KeyCheckMatches(std::string_view key, std::string_view check);

/// Passes the text through the scrambler: `unscramble` false scrambles, true
/// undoes it. Codes 40 to 125 are shifted within that range, every other
/// byte stays; an empty key leaves the text unchanged.
std::string ScrambleText(std::string_view text, std::string_view key, bool unscramble);
/// The same, in place on a buffer; returns the buffer.
std::string& ScrambleBuffer(std::string& buffer, std::string_view key, bool unscramble);

}  // namespace nvText
}  // namespace orv
