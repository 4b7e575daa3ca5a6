// SPDX-License-Identifier: MIT
#include "report/ProgressLine.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Builds the text of the progress line from the counts, the time passed and the terminal's width,
// keeping no state between calls. The count and the speed are made first, because the bar gets the
// room they leave.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ProgressLine)
};

// 75 -> "1:15", 3725 -> "1:02:05".
QString durationText(double seconds)
{
    // Rounded up, so 0.2 seconds left reads 0:01 and not 0:00; a negative time counts as 0.
    const qint64 whole = qint64(std::ceil(std::max(seconds, 0.0)));
    const qint64 hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

} // namespace

QString progressText(size_t done, size_t total, double elapsedSeconds, int columns)
{
    // The plural form follows the number of all pictures.
    const QString count =
        Text::tr("%1/%n pictures", nullptr, int(std::min<size_t>(total, INT_MAX))).arg(done);
    QString speed;
    if (done > 0 && elapsedSeconds > 0) {
        // The average since the start: 30 of 100 pictures in 12 seconds give 2.50/s, and the other
        // 70 take 28 seconds, "0:28".
        const double rate = double(done) / elapsedSeconds;
        speed = Text::tr("%1/s, %2 left")
                    .arg(QString::number(rate, 'f', rate < 10 ? 2 : 1))
                    .arg(durationText(double(total - done) / rate));
    } else {
        speed = Text::tr("starting");
    }
    // The bar takes what the texts leave of the line, between 10 and 40 cells.
    const int room = columns - int(count.size() + speed.size()) - 6;
    // Of the 6 taken off above, 4 are the brackets with their spaces. In 80 columns with 40
    // characters of text, 34 cells remain.
    const int cells = std::clamp(room, 10, 40);
    // An empty run shows a full bar instead of dividing by zero.
    const int full = total > 0 ? int(double(done) / double(total) * cells) : cells;
    const QString bar = QString(full, QLatin1Char('#')) + QString(cells - full, QLatin1Char('-'));
    return count + QStringLiteral(" [") + bar + QStringLiteral("] ") + speed;
}
