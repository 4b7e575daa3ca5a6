// SPDX-License-Identifier: MIT
#pragma once
// The report as one page for a person to look at (--html): every picture small with its marks
// over it, its name, size and the counts and percentages of the search's two marks, in a table
// that sorts by any column; damaged pictures flagged, the files that were not read listed with
// why, and the search's settings and the program's version. The page needs no other file: the
// thumbnails are in it as data: addresses, its style and script too, and its security policy
// loads nothing else and runs no script but its own.
//
// Written in pieces as the pictures finish, so that only one row is held at a time. Every name
// and message is text in it, escaped, never markup or script; a name is shown as a table shows
// it (displayPath). The page is also well-formed XML.
#include "report/PictureReport.h"
#include "report/ReportOptions.h"

#include <QByteArray>
#include <QString>

#include <vector>

class HtmlPage {
public:
    explicit HtmlPage(const ReportOptions& options);

    // Everything before the first row.
    QByteArray start() const;
    // The row of a classified picture.
    QByteArray row(const PictureReport& report);
    // A file or folder that was not read, kept for the list at the end: `kind` as the standard
    // error says it (refused, not searched), `message` why.
    void notRead(const QByteArray& path, const QString& kind, const QString& message);
    // Everything after the last row.
    QByteArray end() const;

private:
    struct NotRead {
        QByteArray path;
        QString kind;
        QString message;
    };

    SearchSettings m_search;
    QByteArray m_settingsJson;
    bool m_hidden;
    Shard m_shard;
    QString m_other; // yellow or cyan
    int m_rows = 0;
    int m_damaged = 0;
    std::vector<NotRead> m_notRead;
};

// True when `head`, the first kPageHeadBytes bytes of a file or fewer, starts a page HtmlPage
// wrote (of any version): the doctype, then the generator named in the head.
bool isHtmlPageHead(const QByteArray& head);
inline constexpr qsizetype kPageHeadBytes = 4096;

// Text as HTML text or attribute value: &, <, >, " and ' as character references.
QByteArray htmlEscaped(const QString& text);
