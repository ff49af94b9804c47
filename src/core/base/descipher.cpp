// SPDX-License-Identifier: MIT
// DES as FIPS PUB 46-3 defines it; every table below is the standard's.
#include "core/base/descipher.h"

#include <cstring>

namespace {

using u8 = std::uint8_t;

// Positions in this table and the ones below count bits from 1, with bit 1 being the top bit of
// the first byte, which is how bit() reads them.
constexpr u8 IP[64] = {58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
                       14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
                       27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};

constexpr u8 IPInverse[64] = {40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
                              62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
                              51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};

// Lists 48 positions of the 32-bit half, some of them twice, so expansion() turns four bytes into
// six.
constexpr u8 E[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
                      16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

constexpr u8 P[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                      2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Takes 56 of the key's 64 bits. The eight bits it never names play no part in any subkey.
constexpr u8 PC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                        35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                        46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr u8 PC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
                        41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// Each round rotates by one or two places, 28 in all. So C and D are back where they began after
// the sixteenth round.
constexpr u8 Shifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Eight boxes, each holding four rows of sixteen four-bit values, indexed row * 16 + column by
// substitute().
constexpr u8 S[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8, 14, 6,  11, 3,  4, 9, 7, 2,  13, 12, 0, 5, 10, 3,  13, 4,  7, 15, 2,  8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0,  14, 7, 11, 10, 4,  13, 1, 5, 8, 12, 6,  9,  3, 2, 15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0, 8, 13, 3,  12, 9, 7, 5, 10, 6, 1, 13, 0,  11, 7, 4, 9, 1,  10, 14, 3, 5, 12, 2,  15, 8, 6,
     1, 4,  11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5,  9, 2, 6,  11, 13, 8, 1, 4, 10, 7,  9,  5, 0, 15, 14, 2,  3, 12},
    {13, 2, 8, 4, 6,  15, 11, 1, 10, 9,  3,  14, 5, 0, 12, 7, 1, 15, 13, 8, 10, 3, 7,  4,  12, 5, 6, 11, 0, 14, 9, 2, 7,
     11, 4, 1, 9, 12, 14, 2,  0, 6,  10, 13, 15, 3, 5, 8,  2, 1, 14, 7,  4, 10, 8, 13, 15, 12, 9, 0, 3,  5, 6,  11}};

bool bit(const u8 *data, int n) // n counts from 1
{
    // Example: n = 10 reads byte 1 at shift 6, the second-highest bit of the second byte.
    return (data[(n - 1) / 8] >> (7 - (n - 1) % 8)) & 1;
}

void setBit(u8 *data, int n, bool value)
{
    const u8 mask = u8(1u << (7 - (n - 1) % 8));
    if (value)
        data[(n - 1) / 8] |= mask;
    else
        data[(n - 1) / 8] &= u8(~mask);
}

// Output bit k is the input bit that table[k] names.
template <std::size_t N>
void permute(const u8 *in, u8 *out, const u8 (&table)[N])
{
    // Clears (N + 7) / 8 bytes: 8 for IP, 7 for PC1, 6 for E and PC2, and 4 for P.
    std::memset(out, 0, (N + 7) / 8);
    for (std::size_t k = 0; k < N; ++k)
        setBit(out, int(k + 1), bit(in, table[k]));
}

QByteArray padKey(QByteArray key)
{
    // A key shorter than eight bytes is padded with zero bytes, and a longer one is cut to eight.
    // A six-digit key becomes those six bytes followed by two zeros.
    while (key.size() < 8)
        key.append('\0');
    return key.left(8);
}

} // namespace

void DesCipher::initialPermutation(u8 block[8])
{
    u8 out[8];
    permute(block, out, IP);
    std::memcpy(block, out, 8);
}

void DesCipher::finalPermutation(u8 block[8])
{
    u8 out[8];
    permute(block, out, IPInverse);
    std::memcpy(block, out, 8);
}

void DesCipher::expansion(const u8 half[4], u8 out[6])
{
    permute(half, out, E);
}

void DesCipher::roundPermutation(u8 half[4])
{
    u8 out[4];
    permute(half, out, P);
    std::memcpy(half, out, 4);
}

u8 DesCipher::substitute(u8 box, u8 sixBits)
{
    // The outer two of the six bits pick the row and the middle four pick the column. Example:
    // 0b100101 gives row 3, column 2, which is entry 50.
    const int row = ((sixBits >> 4) & 2) | (sixBits & 1);
    const int column = (sixBits >> 1) & 0x0F;
    return S[box & 7][row * 16 + column];
}

void DesCipher::permutedChoice1(const u8 key[8], u8 out[7])
{
    permute(key, out, PC1);
}

void DesCipher::permutedChoice2(const u8 joined[7], u8 out[6])
{
    permute(joined, out, PC2);
}

void DesCipher::rotateLeft(u8 half[4], u8 places)
{
    // The 28-bit half is held right-aligned in 32 bits. Shifting left and bringing bit 27 back in
    // at the bottom rotates it, and the mask drops what moved above the 28 bits.
    std::uint32_t bits =
        (std::uint32_t(half[0]) << 24) | (std::uint32_t(half[1]) << 16) | (std::uint32_t(half[2]) << 8) | half[3];
    for (int i = 0; i < places; ++i)
        bits = ((bits << 1) | (bits >> 27)) & 0x0FFFFFFFu;
    half[0] = u8(bits >> 24);
    half[1] = u8(bits >> 16);
    half[2] = u8(bits >> 8);
    half[3] = u8(bits);
}

void DesCipher::setKey(const u8 key[8])
{
    u8 cd[7];
    permutedChoice1(key, cd);
    // C is bits 1-28, D bits 29-56, each right-aligned in four bytes.
    u8 c[4] = {u8(cd[0] >> 4), u8((cd[0] << 4) | (cd[1] >> 4)), u8((cd[1] << 4) | (cd[2] >> 4)),
               u8((cd[2] << 4) | (cd[3] >> 4))};
    u8 d[4] = {u8(cd[3] & 0x0F), cd[4], cd[5], cd[6]};
    // Rotations accumulate, so subkey n uses C and D turned by the sum of the first n + 1 entries
    // of Shifts.
    for (int round = 0; round < 16; ++round) {
        rotateLeft(c, Shifts[round]);
        rotateLeft(d, Shifts[round]);
        // Packs C back into the high 28 bits and D into the low 28, undoing the split above.
        const u8 joined[7] = {u8((c[0] << 4) | (c[1] >> 4)),
                              u8((c[1] << 4) | (c[2] >> 4)),
                              u8((c[2] << 4) | (c[3] >> 4)),
                              u8((c[3] << 4) | d[0]),
                              d[1],
                              d[2],
                              d[3]};
        // All sixteen subkeys are kept in the object. processBlock uses whatever the last setKey
        // call left, and encrypt and decrypt both call setKey first.
        permutedChoice2(joined, m_subKeys[round]);
    }
}

void DesCipher::roundFunction(const u8 right[4], const u8 subKey[6], u8 out[4])
{
    u8 x[6];
    expansion(right, x);
    for (int i = 0; i < 6; ++i)
        x[i] ^= subKey[i];
    // The 48 bits sit in the low part of a 64-bit word, so box b reads the six bits at shift 42 -
    // 6b. Box 0 gets the top six bits and box 7 the bottom six.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits = (bits << 8) | x[i];
    std::uint32_t joined = 0;
    // Each box yields four bits, shifted in so that box 0 ends up in the top nibble.
    for (int box = 0; box < 8; ++box)
        joined = (joined << 4) | substitute(u8(box), u8((bits >> (42 - 6 * box)) & 0x3F));
    out[0] = u8(joined >> 24);
    out[1] = u8(joined >> 16);
    out[2] = u8(joined >> 8);
    out[3] = u8(joined);
    roundPermutation(out);
}

void DesCipher::processBlock(Direction direction, const u8 in[8], u8 out[8]) const
{
    std::memcpy(out, in, 8);
    initialPermutation(out);
    u8 l[4], r[4];
    std::memcpy(l, out, 4);
    std::memcpy(r, out + 4, 4);
    for (int i = 0; i < 16; ++i) {
        // Decryption runs the same rounds with the subkeys in reverse order, 15 down to 0.
        const int round = direction == Direction::Encrypt ? i : 15 - i;
        u8 f[4];
        roundFunction(r, m_subKeys[round], f);
        // In each round, the new L is the old R, and the new R is the old L XOR f(old R).
        for (int k = 0; k < 4; ++k) {
            const u8 newR = l[k] ^ f[k];
            l[k] = r[k];
            r[k] = newR;
        }
    }
    // The halves go out swapped, R then L, before the final permutation. Without the swap, running
    // the rounds with reversed subkeys would not undo encryption.
    std::memcpy(out, r, 4);
    std::memcpy(out + 4, l, 4);
    finalPermutation(out);
}

QString DesCipher::encrypt(const QByteArray &plain, const QByteArray &key)
{
    // Zeros pad the last block and decrypt strips trailing zeros. So a plaintext ending in a zero
    // byte could not come back whole, and it is refused instead.
    if (!plain.isEmpty() && plain.back() == '\0')
        throw std::runtime_error("Error: the last char is NULL char.");
    const QByteArray paddedKey = padKey(key);
    QByteArray data = plain;
    // Example: five bytes get three zeros and encrypt as one block, while eight bytes need no
    // padding.
    while (data.size() % 8 != 0)
        data.append('\0');
    setKey(reinterpret_cast<const u8 *>(paddedKey.constData()));
    QString result;
    result.reserve(data.size());
    for (qsizetype b = 0; b < data.size(); b += 8) {
        u8 out[8];
        processBlock(Direction::Encrypt, reinterpret_cast<const u8 *>(data.constData() + b), out);
        // Each ciphertext byte becomes one QChar with a value from 0 to 255, so the result has as
        // many characters as there are padded bytes.
        for (u8 v : out)
            result.append(QChar(char16_t(v)));
    }
    return result;
}

QByteArray DesCipher::decrypt(const QByteArray &cipher, const QByteArray &key)
{
    const QByteArray paddedKey = padKey(key);
    setKey(reinterpret_cast<const u8 *>(paddedKey.constData()));
    QByteArray result;
    // Integer division drops a trailing partial block, so 20 bytes decrypt as two blocks.
    const qsizetype blocks = cipher.size() / 8;
    result.reserve(blocks * 8);
    for (qsizetype b = 0; b < blocks; ++b) {
        u8 out[8];
        processBlock(Direction::Decrypt, reinterpret_cast<const u8 *>(cipher.constData() + b * 8), out);
        result.append(reinterpret_cast<const char *>(out), 8);
    }
    // Removes the padding zeros, along with any zero bytes that the decrypted data itself ends
    // with.
    while (!result.isEmpty() && result.back() == '\0')
        result.chop(1);
    return result;
}

QByteArray DesCipher::encryptToHex(const QByteArray &plain, const QByteArray &key)
{
    // Each character is at most 255, so two uppercase digits hold it. An 8-byte plaintext gives 16
    // hex digits.
    static constexpr char digits[] = "0123456789ABCDEF";
    const QString cipher = encrypt(plain, key);
    QByteArray hex;
    hex.reserve(cipher.size() * 2);
    for (QChar c : cipher) {
        const unsigned v = c.unicode();
        hex.append(digits[(v >> 4) & 0x0F]);
        hex.append(digits[v & 0x0F]);
    }
    return hex;
}

QByteArray DesCipher::decryptHex(const QByteArray &hex, const QByteArray &key)
{
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    QByteArray bytes;
    // A pair in which either digit is not hex is skipped, and an odd last digit is ignored.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = nibble(hex[i]);
        const int low = nibble(hex[i + 1]);
        if (high >= 0 && low >= 0)
            bytes.append(char((high << 4) | low));
    }
    // Input whose decoded bytes are all spaces or control bytes, empty input included, returns
    // empty without being decrypted.
    bool meaningful = false;
    for (char b : bytes)
        meaningful = meaningful || static_cast<unsigned char>(b) > 0x20;
    if (!meaningful)
        return {};
    return decrypt(bytes, key);
}
