#pragma once
// Loading a picture from a file.
#include <QImage>
#include <QString>

struct LoadedPicture {
    QImage image;    // Format_RGB32; null when the file could not be loaded
    QString error;   // why it could not be loaded, for the user
    QString warning; // set when the picture loaded but is damaged
    bool ok() const { return !image.isNull(); }
};

LoadedPicture LoadPicture(const QString& path);
