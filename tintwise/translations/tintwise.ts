<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>CommonDialog</name>
    <message>
        <source>Open as read-only</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Tintwise</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PhotoOpener</name>
    <message>
        <source>The picture that was open could not be shown again: %1</source>
        <extracomment>After the reason why a picture could not be opened; %1 is the reason why the picture that was open before cannot be shown again, a sentence begun in lower case.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was not enough memory to show the marks of the last search again.</source>
        <extracomment>After the reason why a picture could not be opened, when the picture that was open before is shown again without the marks of the last search.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PhotoOpening</name>
    <message>
        <source>Jpg File (*.jpg)</source>
        <extracomment>The Open dialog&apos;s file type; it must hold neither &quot;|&quot; nor &quot;:&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path of the chosen file is too long to open: Tintwise takes paths of up to %1 bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the picture to a shorter path and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” was opened, but it is damaged.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mono/Gray Color Pixel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Pixel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low Saturation Pixel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>check 0%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1%</source>
        <extracomment>The saturation threshold, a whole percent.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>about</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in process...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tintwise Ver.%1.%2.%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tintwise - X:%1 Y:%2 R:%3 G:%4 B:%5 H:%6 S:%7 B:%8</source>
        <extracomment>The caption while the pointer is over the picture: its position, then the red, green and blue values under it, then their hue, saturation and brightness (the second &quot;B&quot;).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough memory to mark this picture (%1 x %2 pixels).</source>
        <extracomment>When a search cannot start; %1 x %2 is the picture&apos;s size in pixels.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturation threshold</source>
        <extracomment>The scroll bar that sets the saturation below which a pixel is marked.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Pixel: mono/gray color</source>
        <extracomment>The Find Pixel button of the mono/gray search, as a screen reader says it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Pixel: low saturation</source>
        <extracomment>The Find Pixel button of the low-saturation search, as a screen reader says it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commands and settings</source>
        <extracomment>The strip at the top of the window that holds the commands and the search settings.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture view</source>
        <extracomment>The area under the strip in which the picture is shown and panned.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture</source>
        <extracomment>The working picture, on which the searches mark pixels.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original picture</source>
        <extracomment>The picture as opened, kept unmarked and never shown.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
