<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AlphaImage</name>
    <message>
        <source>The system cannot find the file specified</source>
        <translation>Не удаётся найти указанный файл</translation>
    </message>
    <message>
        <source>Access is denied</source>
        <translation>Отказано в доступе</translation>
    </message>
    <message>
        <source>The parameter is incorrect</source>
        <translation>Параметр задан неверно</translation>
    </message>
    <message>
        <source>No decoder was found for this image format</source>
        <translation>Не найден декодер для этого формата изображения</translation>
    </message>
    <message>
        <source>The image data is corrupt or incomplete</source>
        <translation>Данные изображения повреждены или неполны</translation>
    </message>
    <message>
        <source>The requested frame of the image is missing</source>
        <translation>Запрошенный кадр изображения отсутствует</translation>
    </message>
    <message>
        <source>The image is too large</source>
        <translation>Изображение слишком велико</translation>
    </message>
    <message>
        <source>The image could not be processed</source>
        <translation>Ошибка обработки изображения</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Переполнение</translation>
    </message>
    <message>
        <source>Invalid procedure call or argument</source>
        <translation>Недопустимый вызов процедуры или аргумент</translation>
    </message>
    <message>
        <source>Index out of range</source>
        <translation>Индекс вне допустимого диапазона</translation>
    </message>
    <message>
        <source>Invalid value of property %1</source>
        <translation>Недопустимое значение свойства %1</translation>
    </message>
</context>
<context>
    <name>alphaimage::AlphaImage</name>
    <message>
        <source>no such file</source>
        <translation>нет такого файла</translation>
    </message>
    <message>
        <source>not a file</source>
        <translation>это не файл</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>файл пуст</translation>
    </message>
    <message>
        <source>the picture could not be loaded</source>
        <translation>картинку не удалось загрузить</translation>
    </message>
    <message>
        <source>The picture&apos;s device pixel ratio %1 is not within 1 to 8</source>
        <translation>Отношение пикселей устройства у картинки %1 вне пределов от 1 до 8</translation>
    </message>
    <message>
        <source>Cannot load %1: the URL scheme &quot;%2&quot; is not supported</source>
        <translation>Не удаётся загрузить %1: схема адреса «%2» не поддерживается</translation>
    </message>
    <message>
        <source>Cannot load %1: %2</source>
        <translation>Не удаётся загрузить %1: %2</translation>
    </message>
    <message>
        <source>The picture cannot be prepared for drawing</source>
        <translation>Картинку не удаётся подготовить к рисованию</translation>
    </message>
</context>
<context>
    <name>DemoWindow</name>
    <message>
        <source>AlphaImage demo</source>
        <translation>AlphaImage — демонстрация</translation>
    </message>
    <message>
        <source>Open picture…</source>
        <translation>Открыть картинку…</translation>
    </message>
    <message>
        <source>none (-1)</source>
        <translation>нет (-1)</translation>
    </message>
    <message>
        <source>Copy (CF_DIBV5)</source>
        <translation>Копировать (CF_DIBV5)</translation>
    </message>
    <message>
        <source>Copy (CF_DIB)</source>
        <translation>Копировать (CF_DIB)</translation>
    </message>
    <message>
        <source>Show as a layered window</source>
        <translation>Показать окном со слоем</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Событие</translation>
    </message>
    <message>
        <source>could not open %1</source>
        <translation>не удалось открыть %1</translation>
    </message>
    <message>
        <source>Open picture</source>
        <translation>Открыть картинку</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.svg *.ico);;All files (*)</source>
        <translation>Картинки (*.png *.jpg *.jpeg *.bmp *.gif *.svg *.ico);;Все файлы (*)</translation>
    </message>
    <message>
        <source>copied to the clipboard</source>
        <translation>скопировано в буфер</translation>
    </message>
    <message>
        <source>not copied</source>
        <translation>не скопировано</translation>
    </message>
    <message>
        <source>layered window shown</source>
        <translation>окно со слоем показано</translation>
    </message>
    <message>
        <source>layered window: nothing composed</source>
        <translation>окно со слоем: ничего не составлено</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(пусто)</translation>
    </message>
</context>
<context>
    <name>DemoSettings</name>
    <message>
        <source>invalid value of property %1: "%2" (%3)</source>
        <translation>неверное значение свойства %1: «%2» (%3)</translation>
    </message>
    <message>
        <source>"%1": expected PROPERTY=VALUE</source>
        <translation>«%1»: ожидается СВОЙСТВО=ЗНАЧЕНИЕ</translation>
    </message>
    <message>
        <source>expected a number from %1 to %2</source>
        <translation>ожидается число от %1 до %2</translation>
    </message>
    <message>
        <source>expected 0 or 1</source>
        <translation>ожидается 0 или 1</translation>
    </message>
    <message>
        <source>expected -1 or a colour from 0 to 0xFFFFFF</source>
        <translation>ожидается -1 или цвет от 0 до 0xFFFFFF</translation>
    </message>
    <message>
        <source>unknown property "%1" (known are Opacity, Zoom, Rotation, Stretch, MaskColor, AutoRedraw)</source>
        <translation>неизвестное свойство «%1» (известны Opacity, Zoom, Rotation, Stretch, MaskColor, AutoRedraw)</translation>
    </message>
</context>
</TS>
