<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>The email address you entered is valid.</source>
        <translation>Введённый адрес электронной почты корректен.</translation>
    </message>
    <message>
        <source>You have to enter something in the email address field.</source>
        <translation>Поле адреса электронной почты не может быть пустым.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it ended unexpectedly.
This probably means you have used an escaping type character like a &apos;\&apos; as the last character in your email address.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку он неожиданно обрывается.
Вероятно, последний символ адреса — экранирующий, например «\».</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it contains unclosed comments/brackets.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку содержит незакрытые комментарии или скобки.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it does not contain a domain part.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку в нём нет доменной части.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it contains an unclosed angle bracket.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку содержит незакрытую угловую скобку.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it contains too many closing angle brackets.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку содержит слишком много закрывающих угловых скобок.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it contains more than one @.
You will not create valid messages if you do not change your address.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку содержит больше одного символа @.
Пока адрес не исправлен, создаваемые сообщения будут некорректными.</translation>
    </message>
    <message>
        <source>The email address you have entered is not valid because it contains an unexpected comma.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку содержит запятую в недопустимом месте.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it does not contain a @.
You will not create valid messages if you do not change your address.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку не содержит символа @.
Пока адрес не исправлен, создаваемые сообщения будут некорректными.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it does not contain a local part.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку в нём нет локальной части.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it contains quoted text which does not end.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку содержит текст в кавычках без закрывающей кавычки.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it does not seem to contain an actual email address, i.e. something of the form joe@example.org.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку в нём, судя по всему, нет собственно адреса электронной почты, то есть записи вида joe@example.org.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it contains an illegal character.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку содержит недопустимый символ.</translation>
    </message>
    <message>
        <source>The email address you have entered is not valid because it contains an invalid display name.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку содержит некорректное отображаемое имя.</translation>
    </message>
    <message>
        <source>The email address you entered is not valid because it does not contain a &apos;.&apos;.
You will not create valid messages if you do not change your address.</source>
        <translation>Введённый адрес электронной почты некорректен, поскольку не содержит точки («.»).
Пока адрес не исправлен, создаваемые сообщения будут некорректными.</translation>
    </message>
    <message>
        <source>Unknown problem with email address</source>
        <translation>Неизвестная ошибка в адресе электронной почты</translation>
    </message>
    <message>
        <source>The email address you entered is not valid.
It does not seem to contain an actual email address, i.e. something of the form joe@example.org.</source>
        <translation>Введённый адрес электронной почты некорректен.
Похоже, в нём нет собственно адреса электронной почты, то есть записи вида joe@example.org.</translation>
    </message>
</context>
<context>
    <name>TevCharsets</name>
    <message>
        <source>Western European</source>
        <comment>@item Text character set</comment>
        <translation>Западноевропейская</translation>
    </message>
    <message>
        <source>Central European</source>
        <comment>@item Text character set</comment>
        <translation>Центральноевропейская</translation>
    </message>
    <message>
        <source>Baltic</source>
        <comment>@item Text character set</comment>
        <translation>Балтийская</translation>
    </message>
    <message>
        <source>South-Eastern Europe</source>
        <comment>@item Text character set</comment>
        <translation>Юго-Восточная Европа</translation>
    </message>
    <message>
        <source>Turkish</source>
        <comment>@item Text character set</comment>
        <translation>Турецкая</translation>
    </message>
    <message>
        <source>Cyrillic</source>
        <comment>@item Text character set</comment>
        <translation>Кириллица</translation>
    </message>
    <message>
        <source>Chinese Traditional</source>
        <comment>@item Text character set</comment>
        <translation>Китайская традиционная</translation>
    </message>
    <message>
        <source>Chinese Simplified</source>
        <comment>@item Text character set</comment>
        <translation>Китайская упрощённая</translation>
    </message>
    <message>
        <source>Korean</source>
        <comment>@item Text character set</comment>
        <translation>Корейская</translation>
    </message>
    <message>
        <source>Japanese</source>
        <comment>@item Text character set</comment>
        <translation>Японская</translation>
    </message>
    <message>
        <source>Greek</source>
        <comment>@item Text character set</comment>
        <translation>Греческая</translation>
    </message>
    <message>
        <source>Arabic</source>
        <comment>@item Text character set</comment>
        <translation>Арабская</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <comment>@item Text character set</comment>
        <translation>Иврит</translation>
    </message>
    <message>
        <source>Thai</source>
        <comment>@item Text character set</comment>
        <translation>Тайская</translation>
    </message>
    <message>
        <source>Unicode</source>
        <comment>@item Text character set</comment>
        <translation>Юникод</translation>
    </message>
    <message>
        <source>Other</source>
        <comment>@item Text character set</comment>
        <translation>Другая</translation>
    </message>
    <message>
        <source>%1 ( %2 )</source>
        <comment>@item Text encoding: %1 character set, %2 encoding</comment>
        <translation>%1 ( %2 )</translation>
    </message>
    <message>
        <source>%1 ( %2 )</source>
        <comment>@item %1 character set, %2 encoding</comment>
        <translation>%1 ( %2 )</translation>
    </message>
    <message>
        <source>Other encoding (%1)</source>
        <comment>@item</comment>
        <translation>Другая кодировка (%1)</translation>
    </message>
</context>
<context>
    <name>TevEncodingProber</name>
    <message>
        <source>Disabled</source>
        <comment>@item Text character set</comment>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Universal</source>
        <comment>@item Text character set</comment>
        <translation>Универсальная</translation>
    </message>
    <message>
        <source>Arabic</source>
        <comment>@item Text character set</comment>
        <translation>Арабская</translation>
    </message>
    <message>
        <source>Baltic</source>
        <comment>@item Text character set</comment>
        <translation>Балтийская</translation>
    </message>
    <message>
        <source>Central European</source>
        <comment>@item Text character set</comment>
        <translation>Центральноевропейская</translation>
    </message>
    <message>
        <source>Chinese Simplified</source>
        <comment>@item Text character set</comment>
        <translation>Китайская упрощённая</translation>
    </message>
    <message>
        <source>Chinese Traditional</source>
        <comment>@item Text character set</comment>
        <translation>Китайская традиционная</translation>
    </message>
    <message>
        <source>Cyrillic</source>
        <comment>@item Text character set</comment>
        <translation>Кириллица</translation>
    </message>
    <message>
        <source>Greek</source>
        <comment>@item Text character set</comment>
        <translation>Греческая</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <comment>@item Text character set</comment>
        <translation>Иврит</translation>
    </message>
    <message>
        <source>Japanese</source>
        <comment>@item Text character set</comment>
        <translation>Японская</translation>
    </message>
    <message>
        <source>Korean</source>
        <comment>@item Text character set</comment>
        <translation>Корейская</translation>
    </message>
    <message>
        <source>Thai</source>
        <comment>@item Text character set</comment>
        <translation>Тайская</translation>
    </message>
    <message>
        <source>Turkish</source>
        <comment>@item Text character set</comment>
        <translation>Турецкая</translation>
    </message>
    <message>
        <source>Unicode</source>
        <comment>@item Text character set</comment>
        <translation>Юникод</translation>
    </message>
    <message>
        <source>Western European</source>
        <comment>@item Text character set</comment>
        <translation>Западноевропейская</translation>
    </message>
</context>
</TS>
