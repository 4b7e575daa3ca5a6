<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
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
</context>
</TS>
