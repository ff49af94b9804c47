// SPDX-License-Identifier: MIT
// The password cipher: DES against published vectors, and the framing of the stored form; the
// salted hash passwords are stored as now, and the check of a typed password against either form.
#include "core/base/descipher.h"
#include "core/base/passwords.h"

#include <QRegularExpression>
#include <QtTest>

// Each slot with a _data partner runs once per row of that table. The DES slots call DesCipher
// directly, while the form slots call the free functions of passwords.h.
class TstDesCipher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void knownAnswers_data();
    void knownAnswers();
    void framing_data();
    void framing();
    void lastByteZeroIsRefused();
    void keyPadding_data();
    void keyPadding();
    void roundTrip_data();
    void roundTrip();
    void lenientHexReading_data();
    void lenientHexReading();
    void decryptTakesWholeBlocksOnly();
    void encipheredPasswordForm();
    void hashedForm_data();
    void hashedForm();
    void matchesEitherForm_data();
    void matchesEitherForm();
};

void TstDesCipher::knownAnswers_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("key");
    // The key, plain and cipher columns hold hex text that knownAnswers decodes with fromHex into
    // 8-byte blocks.
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    // FIPS 81 and the classic worked example.
    QTest::newRow("FIPS 81 'Now is t'") << QByteArray("0123456789ABCDEF") << QByteArray("4E6F772069732074")
                                        << QByteArray("3FA40E8A984D4815");
    QTest::newRow("worked example") << QByteArray("133457799BBCDFF1") << QByteArray("0123456789ABCDEF")
                                    << QByteArray("85E813540F0AB405");
    QTest::newRow("zero result") << QByteArray("0E329232EA6D0D73") << QByteArray("8787878787878787")
                                 << QByteArray("0000000000000000");
    // NBS SP 500-20 variable plaintext and variable key known-answer tests.
    QTest::newRow("NBS plaintext bit 1") << QByteArray("0101010101010101") << QByteArray("8000000000000000")
                                         << QByteArray("95F8A5E5DD31D900");
    QTest::newRow("NBS plaintext bit 2") << QByteArray("0101010101010101") << QByteArray("4000000000000000")
                                         << QByteArray("DD7F121CA5015619");
    QTest::newRow("NBS plaintext bit 64") << QByteArray("0101010101010101") << QByteArray("0000000000000001")
                                          << QByteArray("166B40B44ABA4BD6");
    QTest::newRow("NBS key bit 1") << QByteArray("8001010101010101") << QByteArray("0000000000000000")
                                   << QByteArray("95A8D72813DAA94D");
    QTest::newRow("NBS key bit 64") << QByteArray("0101010101010102") << QByteArray("0000000000000000")
                                    << QByteArray("869EFD7F9F265A09");
    // clang-format on
}

void TstDesCipher::knownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    const QByteArray k = QByteArray::fromHex(key), p = QByteArray::fromHex(plain), c = QByteArray::fromHex(cipher);
    DesCipher des;
    des.setKey(reinterpret_cast<const std::uint8_t *>(k.constData()));
    std::uint8_t out[8];
    des.processBlock(DesCipher::Direction::Encrypt, reinterpret_cast<const std::uint8_t *>(p.constData()), out);
    // toHex gives lower-case digits, so they are upper-cased to match the table.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), 8).toHex().toUpper(), cipher);
    des.processBlock(DesCipher::Direction::Decrypt, reinterpret_cast<const std::uint8_t *>(c.constData()), out);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), 8), p);
    // encryptToHex refuses input whose last byte is zero. The rows with a plaintext ending in 00,
    // such as "NBS key bit 1", therefore skip this step. For the rest, an 8-byte plaintext makes
    // exactly one block, so the framed result must equal the single-block cipher.
    if (!p.endsWith('\0'))
        QCOMPARE(des.encryptToHex(p, k), cipher);
}

void TstDesCipher::framing_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("plain");
    // The expected hex length is 16 digits for each started 8-byte block and 0 for empty input.
    // For example, 9 bytes make two blocks, which is 32 digits.
    QTest::addColumn<int>("digits");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("1 byte") << QByteArray("a") << 16;
    // A plaintext that fills the block exactly gets no extra block of padding.
    QTest::newRow("8 bytes, no padding block") << QByteArray("12345678") << 16;
    QTest::newRow("9 bytes") << QByteArray("123456789") << 32;
    QTest::newRow("16 bytes") << QByteArray(16, 'x') << 32;
    QTest::newRow("17 bytes") << QByteArray(17, 'x') << 48;
    QTest::newRow("32 bytes") << QByteArray(32, 'x') << 64;
    // clang-format on
}

void TstDesCipher::framing()
{
    QFETCH(QByteArray, plain);
    QFETCH(int, digits);
    DesCipher des;
    const QByteArray key("123456");
    const QByteArray hex = des.encryptToHex(plain, key);
    QCOMPARE(hex.size(), digits);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(QString::fromLatin1(hex)).hasMatch());
    // encrypt returns one character per cipher byte, so its length is half the hex length.
    QCOMPARE(des.encrypt(plain, key).size(), digits / 2);
    // ECB with zero padding: the last block is the remaining bytes padded, enciphered on its own.
    if (plain.size() > 8)
        QCOMPARE(hex, des.encryptToHex(plain.left(8), key) + des.encryptToHex(plain.mid(8), key));
}

void TstDesCipher::lastByteZeroIsRefused()
{
    DesCipher des;
    // Each input ends in a zero byte: a short string, a single zero, and a zero that would start a
    // second block.
    for (const QByteArray &s : {QByteArray("abc\0", 4), QByteArray(1, '\0'), QByteArray("12345678\0", 9)}) {
        try {
            des.encryptToHex(s, "123456");
            // Reached only when no exception is thrown.
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            // The refusal is a std::runtime_error whose what() text must match exactly.
            QCOMPARE(QByteArray(e.what()), QByteArray("Error: the last char is NULL char."));
        }
    }
    // A zero byte inside is fine.
    QCOMPARE(des.encryptToHex(QByteArray("a\0b", 3), "123456").size(), 16);
}

void TstDesCipher::keyPadding_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("same");
    // Keys shorter than eight bytes are filled with zero bytes, and bytes past the eighth are
    // dropped.
    QTest::newRow("six digits pad with two zeros") << QByteArray("123456") << QByteArray("123456\0\0", 8);
    QTest::newRow("empty key is eight zeros") << QByteArray() << QByteArray(8, '\0');
    QTest::newRow("beyond eight ignored") << QByteArray("123456789ABC") << QByteArray("12345678");
    // clang-format on
}

void TstDesCipher::keyPadding()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, same);
    DesCipher des;
    QCOMPARE(des.encryptToHex("password", key), des.encryptToHex("password", same));
    // A different key must change the output, so equal results in keyPadding cannot come from the
    // key being ignored.
    QVERIFY(des.encryptToHex("password", key) != des.encryptToHex("password", "654321"));
}

void TstDesCipher::roundTrip_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("ascii") << QByteArray("admin");
    QTest::newRow("exactly one block") << QByteArray("12345678");
    QTest::newRow("gbk") << QByteArray("\xC3\xDC\xC2\xEB"); // 密码 in code page 936
    QTest::newRow("long") << QByteArray(40, 'z');
    // The zero byte inside survives decryption. The trailing zero padding is removed, and since
    // encryptToHex refuses input that ends in zero, removing trailing zeros cannot cut plaintext.
    QTest::newRow("zero inside") << QByteArray("a\0b", 3);
    // clang-format on
}

void TstDesCipher::roundTrip()
{
    QFETCH(QByteArray, plain);
    DesCipher des;
    QCOMPARE(des.decryptHex(des.encryptToHex(plain, "730415"), "730415"), plain);
    // decryptHex reads lower-case hex as well as upper-case.
    QCOMPARE(des.decryptHex(des.encryptToHex(plain, "730415").toLower(), "730415"), plain);
}

void TstDesCipher::lenientHexReading_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("plain");
    DesCipher des;
    const QByteArray stored = des.encryptToHex("admin", "730415");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("odd last character ignored") << stored + "F" << QByteArray("admin");
    // Offset 6 lies between whole digit pairs, so the inserted "zz" forms its own pair, is
    // skipped, and the rest still decodes to "admin".
    QTest::newRow("non-hex pair skipped") << stored.left(6) + "zz" + stored.mid(6) << QByteArray("admin");
    QTest::newRow("only blanks and controls") << QByteArray("20201F00") << QByteArray();
    // A single character forms no pair, so nothing is decoded.
    QTest::newRow("no pairs") << QByteArray("G") << QByteArray();
    // clang-format on
}

void TstDesCipher::lenientHexReading()
{
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, plain);
    DesCipher des;
    QCOMPARE(des.decryptHex(hex, "730415"), plain);
}

void TstDesCipher::decryptTakesWholeBlocksOnly()
{
    DesCipher des;
    // encrypt returns a QString holding one character per cipher byte. The loop copies each
    // character's code into a byte to rebuild the raw 8-byte cipher.
    const QString cipher = des.encrypt("abcdefgh", "k");
    QByteArray bytes;
    for (QChar c : cipher)
        bytes.append(char(c.unicode()));
    // The four bytes past the only whole block are ignored; input shorter than one block gives an
    // empty result.
    QCOMPARE(des.decrypt(bytes + "tail", "k"), QByteArray("abcdefgh"));
    QCOMPARE(des.decrypt("short", "k"), QByteArray());
}

void TstDesCipher::encipheredPasswordForm()
{
    DesCipher des;
    // The password is trimmed of surrounding blanks and turned into code page 936 bytes before
    // enciphering. A character that code page cannot hold, such as the emoji, gives no value
    // instead of an error.
    QCOMPARE(*::encipheredPasswordForm(QStringLiteral("  admin \t"), "730415"),
             QString::fromLatin1(des.encryptToHex("admin", "730415")));
    QCOMPARE(*::encipheredPasswordForm(QString::fromUtf8("密码"), "730415"),
             QString::fromLatin1(des.encryptToHex("\xC3\xDC\xC2\xEB", "730415")));
    QVERIFY(!::encipheredPasswordForm(QString::fromUtf8("😀"), "730415").has_value());
}

void TstDesCipher::hashedForm_data()
{
    // clang-format off
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("nearMiss"); // differs from the password; must not match
    QTest::newRow("latin") << "admin" << "Admin";
    QTest::newRow("one character") << "x" << "y";
    // The near miss is one character shorter, falling on either side of a 16-character length.
    QTest::newRow("16 characters") << "1234567890123456" << "123456789012345";
    QTest::newRow("long") << QString(40, u'x') << QString(39, u'x');
    QTest::newRow("blanks inside") << "a b" << "ab";
    // The near miss differs only in its second character.
    QTest::newRow("chinese") << QString::fromUtf8("密码") << QString::fromUtf8("密碼");
    // clang-format on
}

void TstDesCipher::hashedForm()
{
    QFETCH(QString, password);
    QFETCH(QString, nearMiss);
    const QString first = *::storedPasswordForm(password);
    const QString second = *::storedPasswordForm(password, "730415");
    // Argon2id under the interactive limits, salted: the same password twice stores differently.
    QVERIFY2(first.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(first));
    QVERIFY(isHashedPasswordForm(first));
    QVERIFY(first != second);
    for (const QString &stored : {first, second}) {
        QVERIFY(passwordMatches(password, stored, "730415"));
        // Blanks around the typed password are trimmed before it is checked against the hash.
        QVERIFY(passwordMatches(u" \t" + password + u' ', stored, "000000")); // the key plays no part
        QVERIFY(!passwordMatches(nearMiss, stored, "730415"));
    }
}

void TstDesCipher::matchesEitherForm_data()
{
    // clang-format off
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    const QString enciphered = *::encipheredPasswordForm(QStringLiteral("pw"), "730415");
    const QString hashed = *::storedPasswordForm(QStringLiteral("pw"));
    // Every row in the loop is added once per form, with the form's name filled into %s.
    for (const auto &[form, stored] : {std::pair{"enciphered", enciphered}, std::pair{"hashed", hashed}}) {
        QTest::addRow("%s, right", form) << stored << "pw" << true;
        QTest::addRow("%s, blanks around the typed", form) << stored << " pw\t" << true;
        QTest::addRow("%s, blanks around the stored", form) << QString(u"  " + stored + u' ') << "pw" << true;
        QTest::addRow("%s, other letter case", form) << stored << "PW" << false;
        // decryptHex reads lower-case hex, yet a lower-cased enciphered form does not match. The
        // check therefore compares the stored text exactly, case included, for both forms.
        QTest::addRow("%s, stored in lower case", form) << stored.toLower() << "pw" << false;
        // Even for the hashed form, a typed password that code page 936 cannot hold never matches.
        QTest::addRow("%s, code page 936 cannot hold it", form) << stored << QString::fromUtf8("pw😀") << false;
        QTest::addRow("%s, blank", form) << stored << "  " << false;
    }
    // An enciphered form depends on its key, so a form made under another key does not match under
    // 730415.
    QTest::newRow("enciphered under another key") << *::encipheredPasswordForm(QStringLiteral("pw"), "111111")
                                                  << "pw" << false;
    // An empty, truncated or prefix-only stored form yields false from passwordMatches.
    QTest::newRow("empty stored form") << "" << "pw" << false;
    QTest::newRow("a damaged hash") << hashed.left(hashed.size() - 4) << "pw" << false;
    QTest::newRow("only the prefix") << "$argon2id$" << "pw" << false;
    // clang-format on
}

void TstDesCipher::matchesEitherForm()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    // Rows are built under the key 730415, so the check must use that same key.
    QCOMPARE(passwordMatches(typed, stored, "730415"), matches);
}

QTEST_APPLESS_MAIN(TstDesCipher)
#include "tst_descipher.moc"
