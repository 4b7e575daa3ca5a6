// SPDX-License-Identifier: MIT
#include "report/RunSettings.h"

#include "ProjectVersion.h"

#include <QJsonDocument>
#include <QJsonObject>

// Turns the settings of a run into one line of compact JSON, and knows such a record again by its
// program name alone, so records of other versions are accepted too. RunOutputs puts the record
// into its folder stamps and tests an existing settings file with it.
QByteArray runSettingsJson(const ReportOptions& options)
{
    QJsonObject settings;
    settings.insert(QStringLiteral("program"), QLatin1String(kReportProgram));
    settings.insert(QStringLiteral("version"), QLatin1String(ProjectVersion::Text));
    const SearchSettings& search = options.search;
    // Only the settings of the chosen search are written.
    if (search.monoMode != 0) {
        settings.insert(QStringLiteral("search"), QStringLiteral("mono"));
        settings.insert(QStringLiteral("range"), search.colourRange);
    } else {
        settings.insert(QStringLiteral("search"), QStringLiteral("low-saturation"));
        settings.insert(QStringLiteral("threshold"), search.threshold);
        settings.insert(QStringLiteral("check_zero"), search.checkZero);
    }
    settings.insert(QStringLiteral("hidden"), options.hidden);
    return QJsonDocument(settings).toJson(QJsonDocument::Compact) + '\n';
}

bool isRunSettingsJson(const QByteArray& bytes)
{
    // Bytes that do not parse give a null document, for which isObject() is false.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.isObject()
           && document.object().value(QStringLiteral("program")).toString()
                  == QLatin1String(kReportProgram);
}
