// SPDX-License-Identifier: MIT
#pragma once
// Qt's own messages on tintwise-report's standard error, as lines that start with the program's
// name like every other line there: those of its start and of its work outside the reading of a
// picture (what Qt says while a picture is read never gets here: the picture reader keeps it off).
// Each message is one line, formatted as Qt formats it (its category in front, QT_MESSAGE_PATTERN
// applied) and written whole by one write, so that the lines of several threads never run into
// each other or into the program's own.
#include <QtGlobal>

// Installs that for the whole process; gives the handler it replaced.
QtMessageHandler writeQtMessagesAsOwnLines();
