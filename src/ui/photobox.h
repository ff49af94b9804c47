// SPDX-License-Identifier: MIT
// Photos of vehicles and drivers: the picture box of the two dialogs, the photo it gives to be
// stored, and showing a stored photo through the temporary file "tmp" + extension.
#pragma once

#include "core/log/records.h"

#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QString>

#include <optional>

// The extensions a photo row may carry picture data for.
bool isPhotoExtension(const QString &ext);

// The stretched picture box; remembers the bytes of the JPEG file it was loaded from.
class PhotoBox : public QLabel {
    Q_OBJECT
public:
    explicit PhotoBox(QWidget *parent = nullptr);

    bool hasPicture() const { return !m_image.isNull(); }
    const QImage &image() const { return m_image; }
    void clearPicture();
    // Loads the file, its format following its extension; raises AppError when the file
    // cannot be read or decoded, is not a regular file or is larger than MaxPhotoFileBytes (the box
    // then stays empty).
    void loadFile(const QString &path);
    static constexpr qint64 MaxPhotoFileBytes = 64 * 1024 * 1024;
    // The picture stored for the extension: the file's own bytes for a JPEG loaded from a JPEG
    // file, otherwise the picture encoded as JPEG (".jpg", ".jpeg") or BMP (".bmp"); no bytes for
    // any other extension.
    QByteArray pictureData(const QString &ext) const;
    // The box's picture as a photo with that extension.
    Photo photo(const QString &ext) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showImage();

    QImage m_image;
    QByteArray m_jpegFileBytes;
};

// The extension of a chosen file as a photo row keeps it: ".jpg" for "C:/A.JPG".
QString photoExtension(const QString &fileName);

// Writes a stored photo to the program's folder as "tmp" + extension and loads it into the box.
// The box stays empty for no photo, a photo without bytes, an extension other than the three
// photo ones, and any failure.
void showStoredPhoto(PhotoBox &box, const std::optional<Photo> &photo);

// The picture-open dialog's four choices.
QString photoFilter();

class QLineEdit;

// "截入…相片": empties the box, asks for a picture file; on a choice its extension goes into
// `extensionEdit` and the picture into the box (raising when it cannot be read).
void choosePhoto(PhotoBox &box, QLineEdit &extensionEdit, const QString &title);
