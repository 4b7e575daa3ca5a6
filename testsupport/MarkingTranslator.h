// SPDX-License-Identifier: MIT
#pragma once
// Tests that every text a program shows went through Qt's translation, and that lupdate found it.
//
// While a MarkingTranslator is installed, every translated text comes back wrapped in ⟦ and ⟧, and
// the translator notes the context and source text of each lookup. A text a program shows is then
// fully translated when untranslatedPart() leaves nothing of it, and lupdate found every lookup
// when each noted pair is in the program's translation source (readTranslationSource()).
#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTranslator>
#include <QXmlStreamReader>

namespace translation_testing {

using Text = QPair<QString, QString>; // context, source text

inline constexpr QChar kOpen = u'⟦';
inline constexpr QChar kClose = u'⟧';

class MarkingTranslator : public QTranslator {
public:
    MarkingTranslator() { QCoreApplication::installTranslator(this); }
    ~MarkingTranslator() override { QCoreApplication::removeTranslator(this); }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (!sourceText)
            return {};
        const QString contextName = QString::fromUtf8(context);
        // Qt's own classes (QFileDialog, QMessageBox ...) are translated by Qt's translations.
        static const QRegularExpression qtClass(QStringLiteral("^Q[A-Z]"));
        if (qtClass.match(contextName).hasMatch())
            return {};
        const QString source = QString::fromUtf8(sourceText);
        {
            const QMutexLocker lock(&m_mutex); // programs translate on worker threads too
            m_used.insert({contextName, source});
        }
        return kOpen + source + kClose;
    }
    bool isEmpty() const override { return false; }

    // Every (context, source) looked up so far.
    QSet<Text> used() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_used;
    }

private:
    mutable QMutex m_mutex;
    mutable QSet<Text> m_used;
};

// What is left of a shown text once every translated part (nested ones too) is taken out, with
// the spaces and line breaks between them.
inline QString untranslatedPart(const QString& text)
{
    QString rest;
    int depth = 0;
    for (const QChar c : text) {
        if (c == kOpen)
            ++depth;
        else if (c == kClose && depth > 0)
            --depth;
        else if (depth == 0)
            rest += c;
    }
    return rest.trimmed();
}

// The (context, source) pairs of a translation source (.ts) file.
inline QSet<Text> readTranslationSource(const QString& path, QString* error)
{
    QSet<Text> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return texts;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"source")
            texts.insert({context, xml.readElementText()});
    }
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return texts;
}

// The (context, source) pairs of the translation sources a program's texts are in: its own and
// those of the libraries it shares with other programs, their paths separated by "|".
inline QSet<Text> readTranslationSources(const QString& paths, QString* error)
{
    QSet<Text> texts;
    for (const QString& path : paths.split(u'|', Qt::SkipEmptyParts))
        texts |= readTranslationSource(path, error);
    return texts;
}

// The looked-up texts that the translation source lacks, one a line; empty when it has them all.
inline QString missingFrom(const QSet<Text>& source, const QSet<Text>& used)
{
    QStringList missing;
    for (const Text& text : used)
        if (!source.contains(text))
            missing << text.first + QStringLiteral(": ") + text.second;
    missing.sort();
    return missing.join(u'\n');
}

// The check every program's translation test ends with: what `used` looked up that none of the
// program's translation sources (see readTranslationSources) holds, one a line, or why a source
// could not be read; empty when all is there.
inline QString notInTranslationSources(const QSet<Text>& used, const QString& sources)
{
    QString error;
    const QSet<Text> known = readTranslationSources(sources, &error);
    if (!error.isEmpty())
        return error;
    const QString missing = missingFrom(known, used);
    return missing.isEmpty() ? QString() : QStringLiteral("not in ") + sources + u'\n' + missing;
}

} // namespace translation_testing
