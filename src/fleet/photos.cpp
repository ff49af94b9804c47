/*
 * Keeps a photo in PhotoBox and moves it between files, the screen and the photo tables. loadFile
 * decodes a file into m_image and, for JPEG, keeps the file's bytes so pictureData can store them
 * unchanged; in other cases the image is encoded again. choosePhoto fills a box from a chosen
 * file, and storePhoto writes the box's data to carpic or spic through dm.ADOQuery2.
 * showStoredPhoto goes the other way: it writes the stored bytes to a temporary file and loads
 * that file.
 */
#include "photos.h"

#include "desktop.h"
#include "database.h"
#include "mylib.h"
#include "textforms.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSaveFile>
#include <stdexcept>

bool isPhotoExtension(const QString &ext)
{
    // Compared exactly, so the text must already be lower case with its dot, as photoExtension
    // produces it.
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
    m_image = {};
    m_jpegFileBytes.clear();
    clear();
}

void PhotoBox::loadFile(const QString &path)
{
    // Cleared first, so a file that cannot be read or decoded leaves the box empty when the
    // exception is raised.
    clearPicture();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法读取图片文件 %1：%2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    const QString ext = photoExtension(path);
    // BMP for ".bmp", JPG for ".jpg" or ".jpeg"; for any other extension the format is null and
    // QImage guesses it from the bytes.
    const char *format = ext == QLatin1String(".bmp") ? "BMP" : (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) ? "JPG" : nullptr;
    QImage image;
    if (!image.loadFromData(bytes, format) || image.isNull())
        throw std::runtime_error(QStringLiteral("无法识别的图片文件：%1").arg(path).toStdString());
    m_image = std::move(image);
    // Only a file decoded as JPG keeps its bytes; after a BMP file m_jpegFileBytes is empty, so
    // saving with ".jpg" encodes the image anew.
    if (format && qstrcmp(format, "JPG") == 0)
        m_jpegFileBytes = bytes;
    showImage();
}

QVariant PhotoBox::pictureData(const QString &ext) const
{
    if (m_image.isNull())
        return {};
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) {
        if (!m_jpegFileBytes.isEmpty())
            return m_jpegFileBytes;
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        // Quality 90 applies only to a picture that did not come from a JPEG file.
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
    return {};
}

void PhotoBox::showImage()
{
    // There is nothing to draw before the label has a size; resizeEvent calls this again once it
    // has one.
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // The image is stretched to the label's size with its aspect ratio ignored, so a 400 × 300
    // image fills a 170 × 200 box.
    setPixmap(QPixmap::fromImage(m_image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void PhotoBox::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showImage();
}

QString photoExtension(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    // "C:/A.JPG" gives ".jpg"; a name without a suffix gives an empty string.
    return suffix.isEmpty() ? QString() : trimText(QString(u'.' + suffix.toLower()));
}

void showStoredPhoto(PhotoBox &box, const QVariant &pic, const QVariant &ext)
{
    box.clearPicture();
    const QString extension = trimText(ext.toString());
    // A stored extension is trimmed and must be one of the three photo extensions, so "JPG"
    // without a dot shows nothing.
    if (pic.isNull() || ext.isNull() || !isPhotoExtension(extension))
        return;
    try {
        // Each extension uses one fixed file in the program's folder, overwritten every time;
        // QSaveFile replaces the old file only after commit.
        const QString path = Tmylib::getpath() + QLatin1String("tmp") + extension;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pic.toByteArray()) < 0 || !file.commit())
            return;
        box.loadFile(path);
    } catch (...) {
        box.clearPicture();
    }
}

QString photoFilter()
{
    return QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");
}

void choosePhoto(PhotoBox &box, QLineEdit &extBox, const QString &title)
{
    // The box is emptied before the dialog opens, so a cancelled choice leaves no picture and
    // extBox unchanged.
    box.clearPicture();
    const QString file = Desktop::instance().openFile(title, Tmylib::getpath(), photoFilter());
    if (file.isEmpty())
        return;
    extBox.setText(photoExtension(file));
    if (!trimText(file).isEmpty())
        box.loadFile(file);
}

void storePhoto(Database &dm, const char *table, const char *keyColumn, const QString &key, const PhotoBox &box,
                const QString &ext, bool adding)
{
    dm.openconn2();
    DbQuery &photos = dm.ADOQuery2;
    // When adding, no key filter is needed because a new row is appended anyway.
    photos.setStatement(adding ? Sql::selectAll(table) : Sql::selectWhereEquals(table, keyColumn, key));
    photos.open();
    if (!adding && photos.recordCount() > 0)
        photos.edit();
    else
        photos.append();
    const QVariant data = box.pictureData(ext);
    // pic is set only for an extension that pictureData encodes; ext and the key column are
    // written every time.
    if (!data.isNull())
        photos.setField(u"pic", data);
    photos.setField(u"ext", ext);
    photos.setField(QString::fromLatin1(keyColumn), key);
    photos.post();
    photos.close();
}
