#include "collection/NVKeyRing.h"

#include "platform/base/Dialogs.h"
#include "platform/base/SysUtils.h"

namespace orv {

// Fixed once records exist: a record scrambled with other tables cannot be
// read back.
namespace nvText {
const std::string_view KeyTableA = "9~\\3't5w?>%u@,n#opv(x_a}4mqcf6<b0ys-*)^.g=i{r8d]:! h|[&k$1;z+7\"2l/je";
const std::string_view KeyTableB = "j0w:uaqzes([.$d'6ob?p*\"k-=9|/};f+y13n<2]lx ~%m^4)i&!#t85v7gh_,r{@\\c>";
}  // namespace nvText

namespace {

struct TablePositions {
    unsigned char a[256] = {};
    unsigned char b[256] = {};
    TablePositions() {
        for (size_t i = 0; i < nvText::KeyTableA.size(); ++i)
            a[static_cast<unsigned char>(nvText::KeyTableA[i])] = static_cast<unsigned char>(i + 1);
        for (size_t i = 0; i < nvText::KeyTableB.size(); ++i)
            b[static_cast<unsigned char>(nvText::KeyTableB[i])] = static_cast<unsigned char>(i + 1);
    }
};

const TablePositions& Positions() {
    static const TablePositions p;
    return p;
}

constexpr int kLow = 40;    // first scrambled code
constexpr int kHigh = 125;  // last scrambled code
constexpr int kSpan = kHigh - kLow + 1;

const char* const kKeyEntryCaption = "Secret key Entry ";
const char* const kKeyEntryPrompt = "Please Enter Secret key: (for encryption)";
const char* const kTooShort = "Secret keys need to be at least 8 chars. please try again.";
const char* const kVerifyCaption = "Secret key Verify";
const char* const kVerifyPrompt = "Please Re-Enter Secret key:";
const char* const kMismatch = "they weren't the same. please try again.";
const char* const kAccepted = "Secret key accepted";
const char* const kNoShift =
    "That secret key would leave texts unchanged: it needs letters, digits or punctuation marks. "
    "please try again.";
const char* const kNumberTaken =
    "That secret key has the same key number as a different key already entered, so locked items "
    "could not tell the two apart. please try another.";

}  // namespace

void tNVKeyRing::Add(int32_t number, const std::string& lowerText) {
    if (entries_.empty()) entries_.emplace_back(0, std::string());
    entries_.emplace_back(number, lowerText);
}

std::string tNVKeyRing::KeyByNumber(int32_t number) const {
    for (const auto& e : entries_)
        if (e.KeyNumber == number) return e.KeyText;
    return {};
}

std::optional<tNVPWord> tNVKeyRing::FindByText(std::string_view lowerText) const {
    for (const auto& e : entries_)
        if (e.KeyText == lowerText) return e;
    return std::nullopt;
}

tNVKeyRing& KeyRing() {
    static tNVKeyRing ring;
    return ring;
}

namespace nvText {

int KeyShift(unsigned char c) { return Positions().a[c]; }

int32_t KeyNumberOf(std::string_view key) {
    const auto& p = Positions();
    int32_t sum = 0;
    for (char ch : LowerCase(key)) {
        const auto c = static_cast<unsigned char>(ch);
        sum += p.a[c] + p.b[c];
    }
    return sum;
}

bool KeyChangesTexts(std::string_view key) {
    const std::string k = LowerCase(key);
    if (k.empty()) return false;
    // The scrambler uses every character but the last (a one-character key
    // uses its only one).
    const size_t used = k.size() == 1 ? 1 : k.size() - 1;
    for (size_t i = 0; i < used; ++i)
        if (KeyShift(static_cast<unsigned char>(k[i])) != 0) return true;
    return false;
}

void NewSecretKey(std::string& result, const std::string& accessWord, tNVKeyRing& ring) {
    result.clear();
    for (;;) {
        std::string first;
        if (!Dialogs().InputQuery(kKeyEntryCaption, kKeyEntryPrompt, first, true)) return;
        if (!accessWord.empty() && first == accessWord) {
            result = first;
            return;
        }
        if (first.size() < 8) {
            ShowMessage(kTooShort);
            continue;
        }
        std::string second;
        if (!Dialogs().InputQuery(kVerifyCaption, kVerifyPrompt, second, true)) return;
        if (first != second) {
            ShowMessage(kMismatch);
            continue;
        }
        const std::string lower = LowerCase(first);
        if (!KeyChangesTexts(lower)) {
            ShowMessage(kNoShift);
            continue;
        }
        const int32_t number = KeyNumberOf(lower);
        bool taken = false;
        for (int i = 0; i < ring.Count(); ++i)
            if (ring.Entry(i).KeyNumber == number && ring.Entry(i).KeyText != lower) taken = true;
        if (taken) {
            ShowMessage(kNumberTaken);
            continue;
        }
        ring.Add(number, lower);
        result = first;
        ShowMessage(kAccepted);
        return;
    }
}

std::string KeyByNumber(int32_t number, const tNVKeyRing& ring) { return ring.KeyByNumber(number); }

std::optional<tNVPWord> AskKeyToDecrypt(const tNVKeyRing& ring) {
    if (ring.Empty()) {
        ShowMessage("You need to enter a Secret key first (in the \"activity locker\"");
        return std::nullopt;
    }
    std::string typed;
    if (!Dialogs().InputQuery("Secret Key Entry", "Please Enter Secret Key:(leave blank to decrypt)", typed, true))
        return std::nullopt;
    auto found = ring.FindByText(LowerCase(typed));
    if (!found) ShowMessage("You need to enter that as a Secret key first");
    return found;
}

std::string& ScrambleBuffer(std::string& buffer, std::string_view key, bool unscramble) {
    if (key.empty() || buffer.empty()) return buffer;
    const std::string k = LowerCase(key);
    size_t index = 1;  // 1-based position in the key
    for (char& ch : buffer) {
        const int shift = KeyShift(static_cast<unsigned char>(k[index - 1]));
        const int c = static_cast<unsigned char>(ch);
        if (c >= kLow && c <= kHigh) {
            int r = unscramble ? c - shift : c + shift;
            if (r > kHigh) r -= kSpan;
            if (r < kLow) r += kSpan;
            ch = static_cast<char>(r);
        }
        ++index;
        if (index >= k.size()) index = 1;
    }
    return buffer;
}

std::string ScrambleText(std::string_view text, std::string_view key, bool unscramble) {
    std::string buf(text);
    ScrambleBuffer(buf, key, unscramble);
    return buf;
}

}  // namespace nvText
}  // namespace orv
