// SPDX-License-Identifier: MIT
#include "core/base/cp936.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Owns one iconv descriptor and closes it when it goes out of scope. Copying is deleted, so the
// descriptor is closed only once. iconv_open returns (iconv_t)-1 on failure, which valid() tests
// for.
class Iconv {
public:
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

} // namespace

std::optional<QByteArray> toCodePage936(const QString &text)
{
    Iconv cd("CP936", "UTF-8");
    if (!cd.valid())
        return std::nullopt;
    QByteArray in = text.toUtf8();
    // One iconv call converts the whole text. A code page 936 character takes no more bytes than
    // its UTF-8 form, so twice the UTF-8 size leaves room to spare. Any iconv error, including a
    // character with no GBK form, yields nullopt.
    QByteArray out(in.size() * 2 + 8, Qt::Uninitialized);
    char *inPtr = in.data();
    std::size_t inLeft = std::size_t(in.size());
    char *outPtr = out.data();
    std::size_t outLeft = std::size_t(out.size());
    if (iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1))
        return std::nullopt;
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

QString fromCodePage936(const QByteArray &bytes)
{
    Iconv cd("UTF-8", "CP936");
    // Without the converter, each byte becomes the Latin-1 character of the same value.
    if (!cd.valid())
        return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    QByteArray out;
    out.reserve(bytes.size() * 2);
    char *inPtr = in.data();
    std::size_t inLeft = std::size_t(in.size());
    // The loop converts in 4096-byte chunks. E2BIG only means the chunk filled, and the loop goes
    // on. Any other error appends U+FFFD and skips one byte. This covers an invalid byte or a lead
    // byte with nothing after it, so the bytes `A` then `\x81` come out as A then U+FFFD.
    while (inLeft > 0) {
        char buf[4096];
        char *outPtr = buf;
        std::size_t outLeft = sizeof buf;
        const std::size_t r = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf, qsizetype(sizeof buf - outLeft));
        if (r == std::size_t(-1) && errno != E2BIG) {
            out.append("\xEF\xBF\xBD"); // an invalid or cut-off sequence: one replacement character
            ++inPtr;
            --inLeft;
        }
    }
    return QString::fromUtf8(out);
}
