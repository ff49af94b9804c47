// SPDX-License-Identifier: MIT
#include "ui/photobox.h"

#include "core/base/apppaths.h"
#include "core/base/error.h"
#include "core/base/safefile.h"
#include "core/base/textforms.h"
#include "ui/desktop.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLineEdit>

#include <stdexcept>

namespace {

// The decoder the file's extension names; none lets Qt tell from the bytes.
const char *imageFormat(const QString &extension)
{
    // Matches only lowercase extensions with their dot, as photoExtension gives them.
    if (extension == QLatin1String(".bmp"))
        return "BMP";
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg"))
        return "JPG";
    return nullptr;
}

} // namespace

bool isPhotoExtension(const QString &ext)
{
    // Exact, case-sensitive match: ".JPG" is refused, while ".jpg" from photoExtension passes.
    return ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg") || ext == QLatin1String(".bmp");
}

PhotoBox::PhotoBox(QWidget *parent) : QLabel(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(120, 120);
}

void PhotoBox::clearPicture()
{
    // The kept JPEG bytes go with the image, so pictureData cannot return an earlier file's bytes.
    m_image = {};
    m_jpegFileBytes.clear();
    clear();
}

void PhotoBox::loadFile(const QString &path)
{
    // Cleared first, so any throw below leaves the box empty.
    clearPicture();
    // The user may point at anything: a FIFO or a device is refused, never waited on or read without end.
    QByteArray bytes;
    if (const FileOutcome read = SafeFile::read(path, bytes, MaxPhotoFileBytes); !read.ok())
        throw AppError(QStringLiteral("无法读取图片文件 %1：%2").arg(path, read.reason()));
    const char *format = imageFormat(photoExtension(path));
    QImage image;
    // A null format lets Qt guess the format from the bytes.
    if (!image.loadFromData(bytes, format) || image.isNull())
        throw AppError(QStringLiteral("无法识别的图片文件：%1").arg(path));
    m_image = std::move(image);
    // Only a file decoded as JPG keeps its bytes, so saving it as ".jpg" or ".jpeg" returns the
    // file unchanged instead of re-encoding it.
    if (format && qstrcmp(format, "JPG") == 0)
        m_jpegFileBytes = bytes;
    showImage();
}

QByteArray PhotoBox::pictureData(const QString &ext) const
{
    if (m_image.isNull())
        return {};
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) {
        if (!m_jpegFileBytes.isEmpty())
            return m_jpegFileBytes;
        // A picture from a BMP file is encoded afresh as JPEG at quality 90.
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        m_image.save(&buffer, "JPG", 90);
        return out;
    }
    if (ext == QLatin1String(".bmp")) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        m_image.save(&buffer, "BMP");
        return out;
    }
    // Any other extension, including an uppercase one, gives no bytes.
    return {};
}

Photo PhotoBox::photo(const QString &ext) const
{
    return {pictureData(ext), ext};
}

void PhotoBox::showImage()
{
    // Before the box has a size, or without an image, nothing is drawn; the next resize draws it.
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // Stretched to the box's exact size, ignoring the picture's proportions.
    setPixmap(QPixmap::fromImage(m_image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void PhotoBox::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Rescaled from the kept image on every resize, so repeated shrinking does not blur it.
    showImage();
}

QString photoExtension(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    // Only the part after the last dot counts: "a.tar.GZ" gives ".gz", and a name without a dot
    // gives an empty string.
    return suffix.isEmpty() ? QString() : trimText(QString(u'.' + suffix.toLower()));
}

void showStoredPhoto(PhotoBox &box, const std::optional<Photo> &photo)
{
    box.clearPicture();
    if (!photo || photo->isEmpty())
        return;
    // The stored extension may carry spaces, so it is trimmed before the check.
    const QString extension = trimText(photo->extension);
    if (!isPhotoExtension(extension))
        return;
    try {
        const QString path = AppPaths::dataFolder() + QLatin1String("tmp") + extension;
        // The stored bytes go through a file so that loadFile applies its size and format checks.
        // A failed write leaves the box empty.
        if (!SafeFile::writeAtomically(path, photo->bytes, SafeFile::Existing::ReplaceAny).ok())
            return;
        box.loadFile(path);
    } catch (...) {
        // A stored photo that cannot be shown is no reason to stop showing its record: no photo.
        box.clearPicture();
    }
}

QString photoFilter()
{
    return QStringLiteral(
        "All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");
}

void choosePhoto(PhotoBox &box, QLineEdit &extensionEdit, const QString &title)
{
    // Emptied before the dialog, so a cancel leaves the box empty too.
    box.clearPicture();
    const QString file = Desktop::instance().openFile(title, AppPaths::dataFolder(), photoFilter());
    if (file.isEmpty())
        return;
    // The extension is set before loading, so when the load throws the edit keeps it while the box
    // stays empty.
    extensionEdit.setText(photoExtension(file));
    if (!trimText(file).isEmpty())
        box.loadFile(file);
}
