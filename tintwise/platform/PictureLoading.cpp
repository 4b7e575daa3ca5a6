#include "PictureLoading.h"

#include <QImageReader>

LoadedPicture LoadPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    LoadedPicture result;
    QImage image = reader.read();
    if (image.isNull()) {
        result.error = reader.errorString();
        return result;
    }
    result.image = image.convertToFormat(QImage::Format_RGB32);
    return result;
}
