// SPDX-License-Identifier: MIT
#pragma once
// The style sheet and the script of the report's page, written into the page itself so that it
// needs no other file. Neither holds anything of a run: the page's security policy allows them by
// their hashes, and nothing else.
#include <QByteArray>

// The style sheet, as the text of the page's <style> element.
const QByteArray& pageStyle();
// The script, as the text of the page's <script> element: sorting by a column heading (a click
// sorts a figure largest first and a name from A, another click turns the order; the page's
// address keeps the order as #sort=KEY or #sort=-KEY, largest first, and a page opened with such
// an address opens sorted so), and the switch that shows or hides the marks.
const QByteArray& pageScript();
