<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>CheckedWrite</name>
    <message>
        <source>The folder of %1 cannot be made: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HtmlPage</name>
    <message>
        <source>Mono/gray search, colour range %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>red: red, green and blue equal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yellow: they differ by no more than %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low-saturation search, threshold %1%, check 0%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low-saturation search, threshold %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cyan: saturation from 1% to %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>red: saturation 0%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hidden folders and files included.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share %1 of %2 of the pictures.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>en</source>
        <comment>the language of the page, as its lang attribute</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tintwise report: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tintwise report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the marks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yellow %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cyan %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reduced to 8 bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pictures classified: %1; damaged: %2; not read: %3.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InputFiles</name>
    <message>
        <source>The folder cannot be read: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder holds a record of tintwise-report (%1) that cannot be read, so its pictures cannot be told from the files it wrote.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InputList</name>
    <message>
        <source>The standard input cannot be read: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The list %1 cannot be opened: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The list %1 cannot be read: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MarkFiles</name>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OutputFolder</name>
    <message>
        <source>The folder %1 cannot be made: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is being written by another run of tintwise-report: wait for it to end, or write to another folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 cannot be written: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a record of tintwise-report that can be read, so the files in %2 cannot be told apart: write to another folder, or remove %2 first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds what %2 of another run wrote (%3, among others), not what %4 writes: write to another folder, or remove %1 first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds share %2 of a run (%3, among others), not share %4: give each share its own folder, or remove %1 first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds the outputs of a run with other settings (%2, among others; that run: %3): write to another folder, or remove %1 first.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureReport</name>
    <message>
        <source>The picture (%1 x %2 pixels) needs about %3 of memory to be read, more than --memory lets the pictures take (%4).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgressLine</name>
    <message numerus="yes">
        <source>%1/%n pictures</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1/s, %2 left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>starting</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportCommand</name>
    <message>
        <source>not searched</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>damaged, classified as read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2 would both be written as %3; name the folder that holds them both instead</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>left from an earlier run, not removed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportOptions</name>
    <message>
        <source>the colour range must be a whole number from 0 to 5, not &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the threshold must be a whole number of percent from 1 to 20, not &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the number of jobs must be a whole number from 1 to 1024, not &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>option &apos;%1&apos; requires an argument</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>option requires an argument -- &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid option -- &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>option &apos;%1&apos; doesn&apos;t allow an argument</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unrecognized or ambiguous option &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--mono and --low-saturation cannot be used together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>choose a search: --mono or --low-saturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--threshold and --check-zero belong to --low-saturation, not to --mono</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--range belongs to --mono, not to --low-saturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--low-saturation needs --threshold, from 1 to 20 percent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--marks needs the name of a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--mask needs the name of a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no picture or folder was named</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The search, one of:
  -m, --mono            mark in red the pixels whose red, green and blue are
                          equal, and in yellow those whose channels differ by
                          no more than the colour range
  -r, --range=N         colour range of the mono search, 0 to 5 (default 0)
  -l, --low-saturation  mark in cyan the pixels of saturation 1% up to the
                          threshold
  -t, --threshold=N     threshold of the low-saturation search, 1 to 20
                          percent
  -z, --check-zero      also mark the pixels of saturation 0, in red
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright (C) 2026 The Tintwise and cindral developers.
License MIT: the LICENSE file that comes with the program.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the format must be csv, json, jsonl or table, not &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--settings needs the name of a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--files-from needs the name of a file, or - for the standard input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the shard must be K/N, a whole number K from 1 to N and N from 1 to 1000000, not &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--null belongs to --files-from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;-&apos; names no picture: give --files-from=- to read the names of the pictures from the standard input, or ./- for a file named -</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: tintwise-report [OPTION]... FILE|FOLDER...
  or:  tintwise-report [OPTION]... --files-from=LIST [FILE|FOLDER]...
Classify the pixels of JPEG, PNG and BMP pictures by Tintwise&apos;s rules and
print, for each picture, its size and how many of its pixels each mark covers.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inputs:
      --files-from=LIST read the names of pictures and folders from the file
                          LIST, one a line; - reads them from the standard
                          input
  -0, --null            names in LIST end with a NUL byte, not a line feed
      --hidden          also search hidden folders and take hidden files
      --shard=K/N       report only the K-th of N shares of the pictures; a
                          picture&apos;s share follows from its path alone, so N
                          runs with K from 1 to N report each picture once
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  -h, --help            display this help and exit
  -V, --version         output version information and exit
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each row holds the picture&apos;s path, width and height, the number and the
percentage of its pixels in each of the search&apos;s two marks (red and yellow, or
red and cyan), whether it was reduced to 8 bits a channel, and whether it is
damaged. A damaged picture is classified as Tintwise shows it, with the part
that could not be read in gray. A CSV path holds the name&apos;s bytes exactly; in
JSON a name that is not valid UTF-8 also has &quot;path_bytes&quot;, its bytes in base64.
Pictures that cannot be read get one line on the standard error and no row;
the others are still read. Names there and in a table are shown with control
characters, backslashes and bytes that are not valid text escaped (\n, \\,
\xHH). On a terminal the standard error shows the progress: pictures done,
pictures a second and the time left.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the format of the marks must be jpeg or png, not &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAME is the picture&apos;s path below the FOLDER argument it was found in, or its
file name when it was named itself, with .jpg or .png added: with --marks=out,
photos/2024/a.jpg is written to out/2024/a.jpg.jpg when the argument was
photos, and to out/a.jpg.jpg when it was photos/2024/a.jpg. Two pictures that
would be written under one name stop the run before it starts.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--html needs the name of a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each file is written whole or not at all: to a part file beside it, which
takes its place when it is done. A symbolic link is followed to the file it
names, which is replaced while the link stays; a device, a named pipe, a
terminal and the program&apos;s own descriptors (/dev/stdout, /dev/fd/N) are
written in place. SIGINT, SIGTERM, SIGHUP and SIGPIPE (a reader that has
gone) remove the run&apos;s part files before they end it; the next run removes
those a run killed outright left, once their writer is gone.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files named on the command line or in the list are read whatever their names,
byte for byte. Folders are searched recursively for files named *.jpg, *.jpeg,
*.png and *.bmp, in any case; folders reached through symbolic links are not
entered, and hidden folders and files (named .*) are left out unless --hidden
is given. Pictures are read as Tintwise opens them: JPEG, BMP and PNG by their
content, turned upright by their Exif orientation, at most 65535 pixels a side
and 268 megapixels. A picture of more than 8 bits a channel (a 16-bit PNG, a
BMP with wider bit fields) is classified on its 8-bit reduction, each sample
taken to the nearest 8-bit level, and its row says so.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the memory must be a number of bytes, or of KiB, MiB, GiB or TiB with K, M, G or T (512M, 4G), from 1 byte to 1024T, not &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; a file whose name starts with &apos;-&apos; is named after --, as in &apos;-- %2&apos;, or as &apos;./%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>      --memory=SIZE     let the pictures being read take at most SIZE of memory
                          at once, in bytes or with K, M, G or T for KiB, MiB,
                          GiB or TiB (512M, 4G); a picture waits until there is
                          room for it, and one that needs more than SIZE is not
                          read. By default half of the memory available when
                          the run starts, and never less than the largest
                          picture needs
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output:
  -f, --format=FORMAT   csv, json, jsonl (one object a line) or table; a table
                          when the output is a terminal, CSV otherwise
      --no-header       leave out the header line of csv and table
      --settings=FILE   write the search&apos;s settings and the program&apos;s version
                          to FILE, as one JSON object
      --marks=FOLDER    write each picture with its marks drawn over it, as
                          Tintwise shows them, to FOLDER/NAME.jpg: a JPEG of
                          quality 90 without chroma subsampling, where a
                          single marked pixel keeps its colour
      --marks-format=FORMAT  jpeg (the default) or png: the exact picture,
                          to FOLDER/NAME.png, about five times larger and
                          ten times slower to write
      --mask=FOLDER     write each picture&apos;s mask to FOLDER/NAME.png: 1 bit,
                          white where marked, when the search marks in one
                          colour; otherwise 8 bits, 255 where red, 128 where
                          yellow or cyan, 0 elsewhere
      --html=FILE       write one page to FILE for looking at the pictures in
                          a browser: each picture 256 pixels on its longer
                          side with its marks over it, its name, size and
                          figures, sortable by any column, and the files that
                          were not read; it needs no other file
      --overwrite       let the outputs replace files that tintwise-report did
                          not write (never a picture the run reads)
  -j, --jobs=N          read N pictures at a time (default: one per processor)
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs never take the place of what a run reads. The output folders, the page
and the settings file are not searched for pictures, nor are the files that a
run of tintwise-report recorded as its outputs; a run that would write an
output over a picture it reads stops before it starts. An output folder belongs
to one run at a time, and its record FOLDER/.tintwise-report.json names the
settings it was made with and the files the runs wrote there. A run into a
folder that another run is writing, or that holds the files of a run with other
settings or of another share, stops before it starts. A run that has been
through its pictures removes the files of earlier runs it did not write again,
so that the folder holds its outputs and nothing else of tintwise-report&apos;s. A
file that tintwise-report did not write is never removed, and replaced only
with --overwrite; so is a page or settings file that is not empty.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit status:
 0  if every picture was classified (and its marks and mask written),
 1  if a picture could not be read, a file could not be written or the
    output failed (a full disk or a closed pipe), which stops the run,
 2  if the command line is wrong, or the outputs would take the place
    of a picture it reads, of a file tintwise-report did not write or of
    another run&apos;s outputs.
A run stopped by a signal ends as killed by it (128 plus the signal&apos;s
number to a shell); with SIGPIPE not ignored, so does a closed pipe.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportRows</name>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yellow %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cyan %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reduced to 8 bits</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RunOutputs</name>
    <message>
        <source>%1 and %2 would both write to %3: give each its own folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder of %1 cannot be made: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is being written by another run of tintwise-report: wait for it to end, or write the page to another file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is the folder of %2: a folder the run writes to is not searched for pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was written by an earlier run into %2 (%3), and is not read as a picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2) would be written over %3, a picture this run reads: write it elsewhere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2) would take the place of a file that tintwise-report did not write: give --overwrite to replace it, or write elsewhere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2 would both write %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
