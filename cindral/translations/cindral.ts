<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>EngineFiles</name>
    <message>
        <source>no file name was given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too many bitmaps were loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source></source>
        <comment>Why a file or picture cannot be read, or what is wrong with a damaged one. Each text is a clause that the program puts after a colon (&quot;“photo.jpg” cannot be opened: %1.&quot;): no capital letter, no full stop.</comment>
        <translation></translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file cannot be read (%1)</source>
        <extracomment>%1 is the system&apos;s or the decoder&apos;s own words.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file, so it was not read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a BMP, JPG or PNG picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is %1, and only BMP, JPG and PNG pictures are read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its PNG header is damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its BMP header is damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its header declares an invalid size, %1 x %2 pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a kind of BMP that is not read (JPEG or PNG inside, or an unusual bit depth)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its %1 x %2 pixels would take %3, and at most %4 of pixels are read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file holds none of the pixels its header promises</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has more than %1 progressive scans, and decoding it could take very long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is not enough memory for its %1 x %2 pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is not enough memory for the picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its picture data cannot be decoded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the BMP file is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its JPG data cannot be decoded</source>
        <extracomment>%1 is the decoder&apos;s own words.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its JPG data cannot be decoded (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its picture data cannot be decoded (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the picture cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is larger than the %1 that are read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its JPG data are damaged, and what could not be decoded is shown gray</source>
        <extracomment>%1 is the decoder&apos;s own words.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its JPG data are damaged, and what could not be decoded is shown gray (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is damaged and holds only %1 of its %2 rows, so the missing rows are shown gray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its run-length data are damaged and leave out %1 of its %2 pixels, which are shown gray</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PANEL</name>
    <message>
        <source>cindral</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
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
        <source>Row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Col</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Popups</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RunTimeErrors</name>
    <message>
        <source>The run-time engine is not initialised</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Must be called on the user-interface thread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid panel handle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid control ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attribute not supported by this control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid panel file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No panel with that resource ID in the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown callback name in the panel file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many panels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid bitmap ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported picture format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture data cannot be decoded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid thread pool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid thread function ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A thread function cannot wait for itself</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cindral</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This image doesn&apos;t have RGB information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” cannot be opened: %2.</source>
        <extracomment>%1 is the file&apos;s path, %2 the reason, a clause without a full stop.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is too large to open: it has %2 pixels (%3 x %4, %5), and this program holds at most %6 pixels (%7 x %8, %9).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” was opened, but %2.</source>
        <extracomment>%1 is the file&apos;s path, %2 what is wrong with it, a clause without a full stop.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The chosen file cannot be opened: its path is longer than %1 bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file dialog failed (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>이미지 파일을 선택하세요.</source>
        <extracomment>The title of Open&apos;s file dialog, in Korean: &quot;Please choose an image file.&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cindral cannot start: there is not enough memory for its picture buffer of %1 bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <extracomment>An exact size in bytes, for two sizes that rounding would show alike.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
