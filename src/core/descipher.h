// DesCipher: single DES in ECB mode with zero-padded key and data, the stored form of a password as
// uppercase hexadecimal.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

class DesCipher {
public:
    // Cipher bytes, each as one 16-bit character of the same value. Raises std::runtime_error
    // "Error: the last char is NULL char." when Str ends in a zero byte.
    QString encrypt(const QByteArray &Str, const QByteArray &Key);
    // Plain bytes of the whole blocks of Str, trailing zero bytes removed.
    QByteArray decrypt(const QByteArray &Str, const QByteArray &Key);
    // The stored form: two uppercase hexadecimal digits per cipher byte.
    QByteArray encryptToHex(const QByteArray &Str, const QByteArray &Key);
    // Lenient reading of a stored form: odd last character and non-hex pairs are skipped.
    QByteArray decryptHex(const QByteArray &StrHex, const QByteArray &Key);

    // The DES steps, on the standard's bit numbering (bit 1 = top bit of the first byte).
    static void initPermutation(std::uint8_t inData[8]);
    static void conversePermutation(std::uint8_t inData[8]);
    static void expand(const std::uint8_t in[4], std::uint8_t out[6]);
    static void permutation(std::uint8_t inData[4]);
    static std::uint8_t si(std::uint8_t s, std::uint8_t inByte);
    static void permutationChoose1(const std::uint8_t inData[8], std::uint8_t outData[7]);
    static void permutationChoose2(const std::uint8_t inData[7], std::uint8_t outData[6]);
    static void cycleMove(std::uint8_t inData[4], std::uint8_t bitMove);
    void makeKey(const std::uint8_t inKey[8]);
    static void encry(const std::uint8_t inData[4], const std::uint8_t subKey[6], std::uint8_t outBuf[4]);
    void desData(int desMode, const std::uint8_t inData[8], std::uint8_t outData[8]) const;

private:
    std::uint8_t subKey[16][6] = {};
};
