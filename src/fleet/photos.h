// Photos of vehicles and drivers: the picture box of the two dialogs, the picture data a photo row
// stores, and showing a stored photo through the temporary file "tmp" + extension.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QVariant>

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
    // Loads the file, its format following its extension; raises std::runtime_error when the file
    // cannot be read or decoded (the box then stays empty).
    void loadFile(const QString &path);
    // What `pic` receives for the extension: the file's own bytes for a JPEG loaded from a JPEG
    // file, otherwise the picture encoded as JPEG (".jpg", ".jpeg") or BMP (".bmp"); a null value
    // for any other extension.
    QVariant pictureData(const QString &ext) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showImage();

    QImage m_image;
    QByteArray m_jpegFileBytes;
};

// The extension of a chosen file as a photo row keeps it: ".jpg" for "C:/A.JPG".
QString photoExtension(const QString &fileName);

// Writes a stored photo to the program's folder as "tmp" + ext and loads it into the box.
// Nothing happens for a null picture or an extension other than the three photo ones; failures
// leave the box empty.
void showStoredPhoto(PhotoBox &box, const QVariant &pic, const QVariant &ext);

// The picture-open dialog's four choices.
QString photoFilter();

class QLineEdit;
class Database;

// "截入…相片": empties the box, asks for a picture file; on a choice its extension goes into
// `extBox` and the picture into the box (raising when it cannot be read).
void choosePhoto(PhotoBox &box, QLineEdit &extBox, const QString &title);
// Stores the box's photo for the owner `key` in `table` (carpic or spic, key column `keyColumn`):
// a new row when adding, else into the owner's first row (a new one when there is none).
void storePhoto(Database &dm, const char *table, const char *keyColumn, const QString &key, const PhotoBox &box,
                const QString &ext, bool adding);
