// SPDX-License-Identifier: MIT
// DesCipher: single DES in ECB mode with zero-padded key and data, the stored form of a password as
// uppercase hexadecimal.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

class DesCipher {
public:
    enum class Direction { Encrypt, Decrypt };

    // Cipher bytes, each as one 16-bit character of the same value. Raises std::runtime_error
    // "Error: the last char is NULL char." when `plain` ends in a zero byte.
    QString encrypt(const QByteArray &plain, const QByteArray &key);
    // Plain bytes of the whole blocks of `cipher`, trailing zero bytes removed.
    QByteArray decrypt(const QByteArray &cipher, const QByteArray &key);
    // The stored form: two uppercase hexadecimal digits per cipher byte.
    QByteArray encryptToHex(const QByteArray &plain, const QByteArray &key);
    // Lenient reading of a stored form: odd last character and non-hex pairs are skipped.
    QByteArray decryptHex(const QByteArray &hex, const QByteArray &key);

    // One 8-byte key and one 8-byte block, as the standard's test vectors give them.
    void setKey(const std::uint8_t key[8]);
    void processBlock(Direction direction, const std::uint8_t in[8], std::uint8_t out[8]) const;

private:
    // The DES steps, on the standard's bit numbering (bit 1 = top bit of the first byte).
    static void initialPermutation(std::uint8_t block[8]);
    static void finalPermutation(std::uint8_t block[8]);
    static void expansion(const std::uint8_t half[4], std::uint8_t out[6]);
    static void roundPermutation(std::uint8_t half[4]);
    static std::uint8_t substitute(std::uint8_t box, std::uint8_t sixBits);
    static void permutedChoice1(const std::uint8_t key[8], std::uint8_t out[7]);
    static void permutedChoice2(const std::uint8_t joined[7], std::uint8_t out[6]);
    // Rotates a 28-bit key half, right-aligned in four bytes, to the left.
    static void rotateLeft(std::uint8_t half[4], std::uint8_t places);
    static void roundFunction(const std::uint8_t right[4], const std::uint8_t subKey[6], std::uint8_t out[4]);

    std::uint8_t m_subKeys[16][6] = {};
};
