/*
 * Turns packed TIFF strips back into rows of 1-bit or 4-bit pixels. The two CCITT loops share one
 * bit reader and one row writer: code tables become binary trees on first use, readCode walks a
 * tree bit by bit, readRun adds codes into a run, and putRun paints it. Position, colour and
 * pixels left in the row live in the decoder object, so a Decode call has to go through begin
 * first, and nextRow has to close a row before the next is painted. ThunderScan needs none of this
 * and keeps its state in local variables.
 */
#include "imaging/NVTiffCodecs.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "imaging/NVFormatGraphic.h"

namespace orv {

namespace {

// A negative size counts as 0, so the decoding loops see no input or no room instead of a huge
// unsigned number.
inline size_t clampSize(int32_t v) { return v > 0 ? size_t(v) : 0; }

// ---- the T.4 modified Huffman codes -----------------------------------------

struct Code {
    int32_t Run;
    // Bits as the characters 0 and 1, in the order they are met in the data.
    const char* Bits;
};

// Terminating codes, runs 0 to 63, then the make-up codes 64 to 1728.
const Code whiteCodes[] = {
    {0, "00110101"},    {1, "000111"},      {2, "0111"},        {3, "1000"},        {4, "1011"},
    {5, "1100"},        {6, "1110"},        {7, "1111"},        {8, "10011"},       {9, "10100"},
    {10, "00111"},      {11, "01000"},      {12, "001000"},     {13, "000011"},     {14, "110100"},
    {15, "110101"},     {16, "101010"},     {17, "101011"},     {18, "0100111"},    {19, "0001100"},
    {20, "0001000"},    {21, "0010111"},    {22, "0000011"},    {23, "0000100"},    {24, "0101000"},
    {25, "0101011"},    {26, "0010011"},    {27, "0100100"},    {28, "0011000"},    {29, "00000010"},
    {30, "00000011"},   {31, "00011010"},   {32, "00011011"},   {33, "00010010"},   {34, "00010011"},
    {35, "00010100"},   {36, "00010101"},   {37, "00010110"},   {38, "00010111"},   {39, "00101000"},
    {40, "00101001"},   {41, "00101010"},   {42, "00101011"},   {43, "00101100"},   {44, "00101101"},
    {45, "00000100"},   {46, "00000101"},   {47, "00001010"},   {48, "00001011"},   {49, "01010010"},
    {50, "01010011"},   {51, "01010100"},   {52, "01010101"},   {53, "00100100"},   {54, "00100101"},
    {55, "01011000"},   {56, "01011001"},   {57, "01011010"},   {58, "01011011"},   {59, "01001010"},
    {60, "01001011"},   {61, "00110010"},   {62, "00110011"},   {63, "00110100"},   {64, "11011"},
    {128, "10010"},     {192, "010111"},    {256, "0110111"},   {320, "00110110"},  {384, "00110111"},
    {448, "01100100"},  {512, "01100101"},  {576, "01101000"},  {640, "01100111"},  {704, "011001100"},
    {768, "011001101"}, {832, "011010010"}, {896, "011010011"}, {960, "011010100"}, {1024, "011010101"},
    {1088, "011010110"}, {1152, "011010111"}, {1216, "011011000"}, {1280, "011011001"},
    {1344, "011011010"}, {1408, "011011011"}, {1472, "010011000"}, {1536, "010011001"},
    {1600, "010011010"}, {1664, "011000"},    {1728, "010011011"},
};

const Code blackCodes[] = {
    {0, "0000110111"},    {1, "010"},           {2, "11"},            {3, "10"},
    {4, "011"},           {5, "0011"},          {6, "0010"},          {7, "00011"},
    {8, "000101"},        {9, "000100"},        {10, "0000100"},      {11, "0000101"},
    {12, "0000111"},      {13, "00000100"},     {14, "00000111"},     {15, "000011000"},
    {16, "0000010111"},   {17, "0000011000"},   {18, "0000001000"},   {19, "00001100111"},
    {20, "00001101000"},  {21, "00001101100"},  {22, "00000110111"},  {23, "00000101000"},
    {24, "00000010111"},  {25, "00000011000"},  {26, "000011001010"}, {27, "000011001011"},
    {28, "000011001100"}, {29, "000011001101"}, {30, "000001101000"}, {31, "000001101001"},
    {32, "000001101010"}, {33, "000001101011"}, {34, "000011010010"}, {35, "000011010011"},
    {36, "000011010100"}, {37, "000011010101"}, {38, "000011010110"}, {39, "000011010111"},
    {40, "000001101100"}, {41, "000001101101"}, {42, "000011011010"}, {43, "000011011011"},
    {44, "000001010100"}, {45, "000001010101"}, {46, "000001010110"}, {47, "000001010111"},
    {48, "000001100100"}, {49, "000001100101"}, {50, "000001010010"}, {51, "000001010011"},
    {52, "000000100100"}, {53, "000000110111"}, {54, "000000111000"}, {55, "000000100111"},
    {56, "000000101000"}, {57, "000001011000"}, {58, "000001011001"}, {59, "000000101011"},
    {60, "000000101100"}, {61, "000001011010"}, {62, "000001100110"}, {63, "000001100111"},
    {64, "0000001111"},   {128, "000011001000"}, {192, "000011001001"}, {256, "000001011011"},
    {320, "000000110011"}, {384, "000000110100"}, {448, "000000110101"}, {512, "0000001101100"},
    {576, "0000001101101"}, {640, "0000001001010"}, {704, "0000001001011"}, {768, "0000001001100"},
    {832, "0000001001101"}, {896, "0000001110010"}, {960, "0000001110011"}, {1024, "0000001110100"},
    {1088, "0000001110101"}, {1152, "0000001110110"}, {1216, "0000001110111"}, {1280, "0000001010010"},
    {1344, "0000001010011"}, {1408, "0000001010100"}, {1472, "0000001010101"}, {1536, "0000001011010"},
    {1600, "0000001011011"}, {1664, "0000001100100"}, {1728, "0000001100101"},
};

// In both trees: the extended make-up codes, end of line, and the zero
// codes that no valid data holds.
const Code sharedCodes[] = {
    {1792, "00000001000"},  {1856, "00000001100"},  {1920, "00000001101"},  {1984, "000000010010"},
    {2048, "000000010011"}, {2112, "000000010100"}, {2176, "000000010101"}, {2240, "000000010110"},
    {2304, "000000010111"}, {2368, "000000011100"}, {2432, "000000011101"}, {2496, "000000011110"},
    {2560, "000000011111"}, {-1, "000000000001"},   {-2, "000000001"},      {-2, "0000000001"},
    {-2, "00000000001"},    {-2, "000000000000"},
};

// Adds the codes to a binary tree whose element 0 is the root. As the root is nobody's child,
// index 0 can mean "no child". Black "11" (run 2) goes from the root by Next[1] to a new node,
// from there by Next[1] to another, and that one gets Value 2. A tree must already hold its root
// before the call.
template <class Node, size_t N>
void insert(std::vector<Node>& tree, const Code (&codes)[N]) {
    for (const Code& c : codes) {
        size_t node = 0;
        for (const char* b = c.Bits; *b; ++b) {
            const int bit = *b - '0';
            if (tree[node].Next[bit] == 0) {
                // push_back may move the nodes, so they are reached by index and no reference is
                // kept across it.
                tree.push_back(Node{});
                tree[node].Next[bit] = int32_t(tree.size() - 1);
            }
            node = size_t(tree[node].Next[bit]);
        }
        tree[node].Value = c.Run;
    }
}

// Maps a byte to the same bits in opposite order, 0x16 to 0x68 for example. Built once, on the
// first call.
const std::array<uint8_t, 256>& reversedBits() {
    static const std::array<uint8_t, 256> t = [] {
        std::array<uint8_t, 256> r{};
        for (int i = 0; i < 256; ++i) {
            int v = 0;
            for (int b = 0; b < 8; ++b)
                if (i & (1 << b)) v |= 0x80 >> b;
            r[size_t(i)] = uint8_t(v);
        }
        return r;
    }();
    return t;
}

}  // namespace

// ---- CCITT ----------------------------------------------------------------------

TCCITTDecoder::TCCITTDecoder(uint32_t options, bool swapBits, bool wordAligned, uint32_t width)
    : options_(options), swapBits_(swapBits), wordAligned_(wordAligned), width_(width),
      rowBytes_((size_t(width) + 7) / 8) {}

// The root is made by hand because insert starts from element 0. The tree is built on first use
// and then shared by the decoders.
const std::vector<TCCITTDecoder::Node>& TCCITTDecoder::whiteTree() {
    static const std::vector<Node> t = [] {
        std::vector<Node> tree(1);
        insert(tree, whiteCodes);
        insert(tree, sharedCodes);
        return tree;
    }();
    return t;
}

const std::vector<TCCITTDecoder::Node>& TCCITTDecoder::blackTree() {
    static const std::vector<Node> t = [] {
        std::vector<Node> tree(1);
        insert(tree, blackCodes);
        insert(tree, sharedCodes);
        return tree;
    }();
    return t;
}

// Resets the state for one call. Clearing the output here is what lets putRun skip white runs and
// leaves cut-off rows white. A null source or destination counts as empty, so the loops end before
// touching it.
void TCCITTDecoder::begin(const uint8_t* source, size_t size, uint8_t* dest, size_t destSize) {
    src_ = source;
    size_ = source ? size : 0;
    pos_ = 0;
    bit_ = 0;
    dest_ = dest;
    destSize_ = dest ? destSize : 0;
    rowStart_ = 0;
    x_ = 0;
    pixelsLeft_ = width_;
    white_ = true;
    if (destSize_) std::memset(dest_, 0, destSize_);
}

// Needs inputLeft() to be true, as the position is not checked here. It does not move on; takeBit
// does.
int TCCITTDecoder::peekBit() const {
    uint8_t b = src_[pos_];
    if (swapBits_) b = reversedBits()[b];
    return (b >> (7 - bit_)) & 1;
}

void TCCITTDecoder::takeBit() {
    if (++bit_ == 8) {
        bit_ = 0;
        ++pos_;
    }
}

// Follows the bits down the tree until a node has no child for the next bit, which stays unread.
// At a leaf this gives the code's value; halfway down a code it gives the default Invalid. Both
// roots have children for 0 and 1, so a call with input left takes at least one bit, and callers
// that carry on after an invalid code still come to an end.
int32_t TCCITTDecoder::readCode() {
    const std::vector<Node>& tree = white_ ? whiteTree() : blackTree();
    size_t node = 0;
    while (inputLeft()) {
        const int32_t next = tree[node].Next[peekBit()];
        if (next == 0) break;  // a leaf, or no code goes on with this bit
        takeBit();
        node = size_t(next);
    }
    return node == 0 ? Invalid : tree[node].Value;
}

// Codes of 64 and more are added up until one below 64 closes the run: white 200 is 192 ("010111")
// and then 8 ("10011"). A negative code drops the sum so far. If the input ends after a make-up
// code, the sum is returned as it stands. The colour is left for the caller to change.
int32_t TCCITTDecoder::readRun() {
    int32_t run = 0;
    for (;;) {
        const int32_t v = readCode();
        if (v < 0) return v;
        run += v;
        if (v < 64 || !inputLeft()) return run;
    }
}

// Cuts the run to the pixels left, then sets black bits in three steps: single bits up to a byte
// border, whole bytes, single bits for the rest. With x_ = 5 and 14 pixels these are bits 5 to 7,
// the byte holding 8 to 15, then 16 to 18. The caller must have checked outputLeft() for this row.
void TCCITTDecoder::putRun(uint32_t run) {
    const uint32_t n = std::min(run, pixelsLeft_);
    if (!white_ && n > 0) {
        uint8_t* row = dest_ + rowStart_;
        uint32_t x = x_;
        const uint32_t end = x_ + n;
        while (x < end && (x & 7)) {
            row[x >> 3] |= uint8_t(0x80 >> (x & 7));
            ++x;
        }
        if (end - x >= 8) {
            std::memset(row + (x >> 3), 0xFF, (end - x) >> 3);
            x += (end - x) & ~7u;
        }
        for (; x < end; ++x) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
    x_ += n;
    pixelsLeft_ -= n;
}

// Rows begin with white; one that begins with black carries a white run of 0 first.
void TCCITTDecoder::nextRow() {
    rowStart_ += rowBytes_;
    x_ = 0;
    pixelsLeft_ = width_;
    white_ = true;
}

// A row ends when it is full, at an end-of-line code or at an invalid code. After the last of
// these the search below picks up at the next end of line, so damage stays within limits. The
// result counts started rows as whole ones.
size_t TCCITTFax3Decoder::Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) {
    begin(source, clampSize(packedSize), dest, clampSize(unpackedSize));
    bool endOfLine = false;  // the last row was ended by an end-of-line code
    size_t rows = 0;
    while (inputLeft() && outputLeft() && width_ > 0) {
        if (!endOfLine) {
            // Synchronise on the end-of-line code: eleven zeros, fill, a one.
            int zeros = 0;
            // A one before the eleventh zero starts the count again, so zeros inside ordinary
            // codes are passed over.
            while (inputLeft() && zeros < 11) {
                zeros = peekBit() ? 0 : zeros + 1;
                takeBit();
            }
            while (inputLeft()) {
                const int b = peekBit();
                takeBit();
                if (b) break;
            }
        }
        endOfLine = false;
        while (inputLeft() && pixelsLeft_ > 0) {
            const int32_t run = readRun();
            if (run == EndOfLine) {
                // The code has been consumed, so the next row must not search for it again, or it
                // would skip its own data.
                endOfLine = true;
                break;
            }
            if (run < 0) break;
            putRun(uint32_t(run));
            white_ = !white_;
        }
        nextRow();
        ++rows;
    }
    return rows * rowBytes_;
}

// With no end-of-line codes to look for, a row ends when its pixels are full or the input runs
// out. A zero run or an invalid code paints nothing but still changes the colour.
size_t TCCITTMHDecoder::Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) {
    begin(source, clampSize(packedSize), dest, clampSize(unpackedSize));
    size_t rows = 0;
    while (inputLeft() && outputLeft() && width_ > 0) {
        while (inputLeft()) {
            const int32_t run = readRun();
            if (run > 0) {
                putRun(uint32_t(run));
                if (pixelsLeft_ == 0) break;
            }
            white_ = !white_;
        }
        // The next row starts on a new byte of the input (a new word).
        if (bit_ != 0) {
            // Drops the unused bits of a byte already begun. Words are counted from the start of
            // the strip: a row that ends inside byte 4 moves to 5, and with word alignment to 6.
            bit_ = 0;
            ++pos_;
        }
        if (wordAligned_ && (pos_ & 1)) ++pos_;
        nextRow();
        ++rows;
    }
    return rows * rowBytes_;
}

// ---- ThunderScan -------------------------------------------------------------------

size_t TThunderDecoder::Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) {
    // Steps from the previous pixel, indexed by the code; 3-bit code 5 means three down.
    static const int twoBit[4] = {0, 1, 0, -1};              // 2: no pixel
    static const int threeBit[8] = {0, 1, 2, 3, 0, -3, -2, -1};  // 4: no pixel
    const uint8_t* s = source;
    const uint8_t* const end = s + clampSize(packedSize);
    uint8_t* row = dest;
    size_t left = clampSize(unpackedSize);
    size_t wrote = 0;
    while (left > 0 && width_ > 0 && s < end) {
        const size_t rowBytes = std::min<size_t>(width_, left);
        const size_t maxPixels = 2 * rowBytes;
        size_t n = 0;
        // The previous pixel starts at 0 again in each row. The top two bits of a byte choose the
        // kind and the low six are its data. 0xC5 0x02 0x46 gives 5, then 5 5, then the steps 0
        // and +1 with the third code skipped: 5 5 5 5 6.
        unsigned last = 0;
        auto put = [&](unsigned v) {
            if (n >= maxPixels) return;
            uint8_t& b = row[n >> 1];
            b = (n & 1) ? uint8_t((b & 0xF0) | v) : uint8_t(v << 4);
            ++n;
        };
        while (s < end && n < maxPixels) {
            const uint8_t b = *s++;
            const unsigned k = b & 0x3F;
            switch (b >> 6) {
            case 0:
                for (unsigned i = 0; i < k && n < maxPixels; ++i) put(last);
                break;
            case 1:
                for (int shift : {4, 2, 0}) {
                    const unsigned d = (k >> shift) & 3;
                    if (d == 2) continue;
                    // The mask wraps within four bits: 15 plus 1 is 0, and 0 minus 1 is 15.
                    last = unsigned(int(last) + twoBit[d]) & 0xF;
                    put(last);
                }
                break;
            case 2:
                for (int shift : {3, 0}) {
                    const unsigned d = (k >> shift) & 7;
                    if (d == 4) continue;
                    last = unsigned(int(last) + threeBit[d]) & 0xF;
                    put(last);
                }
                break;
            default:
                last = k & 0xF;
                put(last);
                break;
            }
        }
        // A row cut off by the end of input still counts whole in the result; its missing bytes
        // keep what the caller put there.
        row += rowBytes;
        left -= rowBytes;
        wrote += rowBytes;
    }
    return wrote;
}

}  // namespace orv
