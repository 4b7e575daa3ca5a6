<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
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
</TS>
