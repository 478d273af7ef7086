/*
 * Keeps the secret keys entered during a run, shifts text with them and makes the short check
 * values stored with scrambled records. NewSecretKey validates a typed key and adds it to the ring
 * in lower case; AskKeyToDecrypt and KeyByNumber later fetch it from there. KeyShift and
 * KeyNumberOf read both character tables through one lookup built on first use. ScrambleBuffer
 * applies the shifts, while KeyCheckValue and KeyCheckMatches use the SHA-256 code to tell apart
 * keys that share a number. The ring has no lock.
 */
#include "collection/NVKeyRing.h"

#include <array>
#include <cstdint>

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
        // Positions are stored plus one, so the zero left in the other slots means "not in the
        // table". An entry has to fit an unsigned char, and a character listed twice would keep
        // its later position.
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
// 125 - 40 + 1 = 86 codes. A shift may not exceed this, because ScrambleBuffer wraps just once;
// table A is shorter than that.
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

// ---- SHA-256 and HMAC-SHA-256, for the key check value ----

class Sha256 {
public:
    Sha256() = default;
    void Add(std::string_view data) {
        for (char c : data) {
            block_[used_++] = static_cast<uint8_t>(c);
            // A full block is compressed at once, so used_ is below 64 whenever Add returns.
            // Finish relies on that room for its first padding byte.
            if (used_ == 64) {
                Compress();
                used_ = 0;
            }
        }
        length_ += data.size();
    }
    // Pads and closes the hash. The padding goes into the block and the state without being reset
    // afterwards, so an object serves for one digest.
    std::array<uint8_t, 32> Finish() {
        const uint64_t bits = length_ * 8;
        block_[used_++] = 0x80;
        // The last 8 bytes of the final block hold the message length. With 55 bytes pending, the
        // 0x80 makes 56 and the length still fits; with 56 it makes 57, so this block is
        // zero-filled and compressed and the length goes into another.
        if (used_ > 56) {
            while (used_ < 64) block_[used_++] = 0;
            Compress();
            used_ = 0;
        }
        while (used_ < 56) block_[used_++] = 0;
        // The length is written in bits with the highest byte first, as SHA-256 requires.
        for (int i = 7; i >= 0; --i) block_[used_++] = static_cast<uint8_t>(bits >> (8 * i));
        Compress();
        std::array<uint8_t, 32> out{};
        for (size_t i = 0; i < 8; ++i)
            for (size_t j = 0; j < 4; ++j) out[i * 4 + j] = static_cast<uint8_t>(h_[i] >> (24 - 8 * j));
        return out;
    }

private:
    // n must lie between 1 and 31, since a shift by 32 is undefined; the calls below use 2 to 25.
    static uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
    void Compress() {
        static constexpr uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(block_[i * 4]) << 24 | uint32_t(block_[i * 4 + 1]) << 16 |
                   uint32_t(block_[i * 4 + 2]) << 8 | uint32_t(block_[i * 4 + 3]);
        // Stretches the 16 words of the block to 64. The sums rely on unsigned 32-bit wrap-around,
        // as do those in the rounds.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h_[0] += a; h_[1] += b; h_[2] += c; h_[3] += d;
        h_[4] += e; h_[5] += f; h_[6] += g; h_[7] += h;
    }
    uint32_t h_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint8_t block_[64] = {};
    size_t used_ = 0;
    uint64_t length_ = 0;
};

std::array<uint8_t, 32> HmacSha256(std::string_view key, std::string_view message) {
    std::string k(key);
    // A key longer than the 64-byte block is replaced by its 32-byte digest; a shorter one is
    // padded with zero bytes. Both then fill exactly one block.
    if (k.size() > 64) {
        Sha256 h;
        h.Add(k);
        const auto d = h.Finish();
        k.assign(d.begin(), d.end());
    }
    k.resize(64, '\0');
    std::string inner(64, '\0'), outer(64, '\0');
    for (size_t i = 0; i < 64; ++i) {
        inner[i] = static_cast<char>(k[i] ^ 0x36);
        outer[i] = static_cast<char>(k[i] ^ 0x5c);
    }
    Sha256 in;
    in.Add(inner);
    in.Add(message);
    const auto innerDigest = in.Finish();
    Sha256 out;
    out.Add(outer);
    out.Add(std::string_view(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size()));
    return out.Finish();
}

std::string Hex(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < count; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

// Both digit counts must be even, because half of each is used as a byte count for Hex.
constexpr size_t kSaltDigits = 8;
constexpr size_t kCheckDigits = 6;

std::string CheckDigits(std::string_view key, std::string_view salt) {
    // The salt goes in as its hex text, the form in which the check value carries it, so the
    // digits can be recomputed from a stored value and the key alone.
    const auto mac = HmacSha256(LowerCase(key), "key check " + std::string(salt));
    return Hex(mac.data(), kCheckDigits / 2);
}

}  // namespace

void tNVKeyRing::Add(int32_t number, const std::string& lowerText) {
    // The first call therefore leaves two entries. Without the empty key, a blank answer in
    // AskKeyToDecrypt would find nothing.
    if (entries_.empty()) entries_.emplace_back(0, std::string());
    entries_.emplace_back(number, lowerText);
}

std::string tNVKeyRing::KeyByNumber(int32_t number) const {
    // An empty result can mean "no such number" or the empty key of number 0. Callers treat both
    // as having no key.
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
    // A sum ignores order, so "ab" and "ba" get the same number. That is why NewSecretKey compares
    // texts as well and records carry a check value.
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
    // Stops at the first character that shifts. An accepted key therefore has a number above 0,
    // which keeps it distinct from the 0 that marks an unlocked record.
    for (size_t i = 0; i < used; ++i)
        if (KeyShift(static_cast<unsigned char>(k[i])) != 0) return true;
    return false;
}

void NewSecretKey(std::string& result, const std::string& accessWord, tNVKeyRing& ring) {
    result.clear();
    for (;;) {
        std::string first;
        if (!Dialogs().InputQuery(kKeyEntryCaption, kKeyEntryPrompt, first, true)) return;
        // Compared exactly as typed, and before the length test, because an access word may be
        // shorter than eight characters.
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
        // The two entries must agree in case too, although the ring stores lower case and the
        // difference would have no effect later.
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
    // The ring holds lower-case texts, so the typed key has to be lowered before the exact
    // comparison.
    auto found = ring.FindByText(LowerCase(typed));
    if (!found) ShowMessage("You need to enter that as a Secret key first");
    return found;
}

std::string KeyCheckValue(std::string_view key, std::string_view saltSource) {
    Sha256 h;
    h.Add("record salt ");
    h.Add(saltSource);
    const auto d = h.Finish();
    // The first four bytes of the digest give the 8 salt digits. Matching reads them back from the
    // check value, so saltSource is not needed again and may change afterwards.
    const std::string salt = Hex(d.data(), kSaltDigits / 2);
    return salt + CheckDigits(key, salt);
}

bool KeyCheckMatches(std::string_view key, std::string_view check) {
    if (key.empty() || check.size() != kSaltDigits + kCheckDigits) return false;
    // Upper-case digits are refused, as Hex writes lower case only.
    if (check.find_first_not_of("0123456789abcdef") != std::string_view::npos) return false;
    return CheckDigits(key, check.substr(0, kSaltDigits)) == check.substr(kSaltDigits);
}

std::string& ScrambleBuffer(std::string& buffer, std::string_view key, bool unscramble) {
    if (key.empty() || buffer.empty()) return buffer;
    const std::string k = LowerCase(key);
    size_t index = 1;  // 1-based position in the key
    for (char& ch : buffer) {
        const int shift = KeyShift(static_cast<unsigned char>(k[index - 1]));
        const int c = static_cast<unsigned char>(ch);
        if (c >= kLow && c <= kHigh) {
            // With shift 5, code 123 becomes 128, which is above 125 and wraps to 42; undoing it
            // gives 37, which is below 40 and wraps back to 123. Results stay within 40 to 125, so
            // unscrambling picks out the same bytes.
            int r = unscramble ? c - shift : c + shift;
            if (r > kHigh) r -= kSpan;
            if (r < kLow) r += kSpan;
            ch = static_cast<char>(r);
        }
        // Advances for unshifted bytes too, which keeps both directions in step. The reset leaves
        // out the last key character: a key of three uses 1, 2, 1, 2, and a key of one repeats its
        // single character.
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
