#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes CHANGELOG.md as a Debian changelog, the form Debian's tools read in a package's
# changelog.gz: one entry per version, its groups as "[ group ]" lines, each change a "*" item,
# every line within 80 columns. A version whose heading carries a date (## 1.2 (2027-01-31)) is
# dated with it, an unreleased one with the given date.
#   debian_changelog.sh <CHANGELOG.md> <package> <maintainer> <YYYY-MM-DD of unreleased versions> <output>
set -eu
[ $# -eq 5 ] || { echo "usage: $0 CHANGELOG.md package maintainer date output" >&2; exit 2; }
exec >"$5"
awk -v package="$2" -v maintainer="$3" -v unreleased="$4" '
function rfc2822(day,    cmd, out) {
    cmd = "LC_ALL=C date -u -R -d \"" day " 00:00:00 UTC\""
    cmd | getline out
    close(cmd)
    return out
}
# Prints text in words after a first-line prefix, later lines indented to match.
function wrap(prefix, text,    indent, n, words, i, line) {
    indent = prefix
    gsub(/./, " ", indent)
    n = split(text, words, " ")
    line = prefix
    for (i = 1; i <= n; i++) {
        if (line != prefix && length(line) + 1 + length(words[i]) > 79) {
            print line
            line = indent
        }
        line = (line == prefix || line == indent) ? line words[i] : line " " words[i]
    }
    if (line != prefix && line != indent)
        print line
}
function flushItem() {
    if (item != "")
        wrap("  * ", item)
    item = ""
}
function closeEntry() {
    flushItem()
    if (inEntry)
        printf "\n -- %s  %s\n", maintainer, rfc2822(date)
    inEntry = 0
}
/^## / {
    closeEntry()
    version = $2
    date = unreleased
    if (match($0, /\([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\)/))
        date = substr($0, RSTART + 1, 10)
    if (entries++)
        print ""
    printf "%s (%s) unstable; urgency=medium\n", package, version
    inEntry = 1
    started = 0
    next
}
!inEntry { next }
/^### / {
    flushItem()
    sub(/^### /, "")
    print ""
    wrap("  [ ", $0 " ]")
    next
}
/^- / {
    flushItem()
    if (!started) { print ""; started = 1 }
    item = substr($0, 3)
    next
}
/^[ \t]+[^ \t]/ && item != "" {
    sub(/^[ \t]+/, "")
    item = item " " $0
    next
}
/^[ \t]*$/ { flushItem(); next }
# A paragraph of its own under a heading: a note about the version or group.
{
    flushItem()
    if (!started) { print ""; started = 1 }
    item = $0
}
END { closeEntry() }
' "$1"
