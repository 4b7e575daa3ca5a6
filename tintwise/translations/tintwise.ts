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
        <extracomment>After the reason why a picture could not be opened; %1 is the reason why the picture that was open before cannot be shown again.</extracomment>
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
    <name>PictureFile</name>
    <message>
        <source></source>
        <comment>What a file is, when it is a picture in a format that cannot be opened: each text follows &quot;is&quot; in the messages of both programs (&quot;The file is %1; ...&quot;, &quot;it is %1, and ...&quot;).</comment>
        <translation></translation>
    </message>
    <message>
        <source>a GIF picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a TIFF picture or a camera raw file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a WebP picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a HEIF or AVIF picture</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureLoading</name>
    <message>
        <source>It is a folder, not a picture file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a named pipe, not a regular file, so it was not opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a device, not a regular file, so it was not opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a socket, not a regular file, so it was not opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a special file, not a regular file, so it was not opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file was named.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be examined: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be opened: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be read: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not a picture in a format that can be opened (JPEG, PNG or BMP).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is %1; only JPEG, PNG and BMP pictures can be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not a picture: its %1 header is damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture is a kind of BMP that cannot be opened (compressed as JPEG or PNG inside, or of an unusual bit depth).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture cannot be opened: the file holds none of the pixels its header promises.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture has more than %1 progressive scans (a photograph has fewer than 20), so it was refused: decoding it could take very long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough memory to open the picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough memory to decode the picture (%1 x %2 pixels).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture cannot be read: its layout is not supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture cannot be read: the decoder stopped early.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture cannot be decoded: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture is damaged: the BMP file is cut short.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture cannot be opened: its header declares an invalid size, %1 x %2 pixels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture is too large to open: %1 x %2 pixels (%3 megapixels) would need %4 of memory. At most %5 megapixels (1 GiB) and %6 pixels a side can be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough memory to open the picture (%1 x %2 pixels, %3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>The JPEG decoder reports “%1” and stepped over %n problems in all.</source>
        <extracomment>%1 is the decoder&apos;s own description of the first problem, in English, quoted as it is.</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The JPEG decoder reports “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file ends after %1 of its %2 rows; the missing rows are shown in gray.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file leaves out %1 of its %2 pixels; they are shown in gray.</source>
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
</context>
</TS>
