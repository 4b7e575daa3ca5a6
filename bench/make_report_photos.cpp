// SPDX-License-Identifier: MIT
// The folder of photos bench/report_vs_tools.sh measures: COUNT JPEGs (quality 90, 4:2:0) of
// WIDTHxHEIGHT made from the benchmarks' photo (BenchPhoto), each with a band of its own so that
// no two files are alike.
//   make_report_photos FOLDER COUNT WIDTHxHEIGHT
#include "bench/BenchPhoto.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int count = QByteArray(argv[2]).toInt();
    const QList<QByteArray> sides = QByteArray(argv[3]).split('x');
    const QSize size(sides.value(0).toInt(), sides.value(1).toInt());
    if (!QDir().mkpath(folder) || count < 1 || size.isEmpty())
        return 2;
    const QImage base = benchPhoto(size);
    for (int i = 0; i < count; ++i) {
        QImage photo = base;
        const int band = size.height() / 8;
        const int top = (i * 397) % (size.height() - band);
        const int shift = (i * 131) % size.width();
        QPainter painter(&photo);
        painter.drawImage(QPoint(shift - size.width(), top), base,
                          QRect(0, top, size.width(), band));
        painter.drawImage(QPoint(shift, top), base, QRect(0, top, size.width(), band));
        painter.end();
        QImageWriter writer(
            QDir(folder).filePath(QStringLiteral("photo-%1.jpg").arg(i, 3, 10, QLatin1Char('0'))),
            "jpg");
        writer.setQuality(90);
        if (!writer.write(photo)) {
            std::fprintf(stderr, "make_report_photos: %s\n", qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
